// A veterinarian's first day: account, confirmation, clinic, language, a second clinic,
// a read-only colleague, and sign-out — in a real browser against a real server.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { mailLink } from '../../support/mail.js';
import { acceptTerms } from '../flows.js';
import { keepScreenshotOnFailure, launchBrowser, screenshotOnFailure, startServer } from '../harness.js';

const password = 'Lua1999cao';
const vetEmail = 'vet.e2e@clinica.com.br';
const auxEmail = 'aux.e2e@clinica.com.br';

let server;
let browser;
let context;
let page;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  context = await browser.newContext({ locale: 'pt-BR' });
  page = await context.newPage();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const step = (name, body) => keepScreenshotOnFailure(page, name, body);

async function signUp(target, email, pass) {
  await target.goto(`${server.url}/`);
  await target.getByRole('button', { name: 'Criar conta' }).first().click();
  await target.getByRole('heading', { name: 'Criar conta' }).waitFor();
  await target.getByLabel('E-mail').fill(email);
  await target.getByLabel('Senha').fill(pass);
  await target.locator('form').getByRole('button', { name: 'Criar conta' }).click();
}

// Calls the server as the signed-in page does, with the session the page keeps.
function callAsPage(target, path, body) {
  return target.evaluate(
    async ({ path: where, body: payload }) => {
      const session = JSON.parse(localStorage.getItem('pradelo-sessao'));
      const response = await fetch(where, {
        method: 'POST',
        headers: {
          apikey: 'sb_publishable_pradelo_local_0000000000000000',
          Authorization: `Bearer ${session.access_token}`,
          'Content-Type': 'application/json',
          Prefer: 'return=minimal',
        },
        body: JSON.stringify(payload),
      });
      return { status: response.status, text: await response.text() };
    },
    { path, body },
  );
}

test('a password of 7 characters is refused before anything is sent', () =>
  step('short-password', async () => {
    const sent = [];
    page.on('request', (request) => {
      if (request.url().includes('/auth/v1/')) sent.push(request.url());
    });
    await signUp(page, vetEmail, 'Lua1999');
    await page.getByText('A senha precisa ter pelo menos 8 caracteres.').waitFor();
    assert.deepEqual(sent.filter((url) => url.includes('/signup')), []);
  }));

test('sign-up, confirmation from the outbox, clinic creation, and the shell in Portuguese', () =>
  step('first-day', async () => {
    await page.getByLabel('Senha').fill(password);
    await page.locator('form').getByRole('button', { name: 'Criar conta' }).click();
    await page.getByText('Conta criada. Enviamos um link de confirmação para o seu e-mail.', { exact: false }).waitFor();

    await page.goto(mailLink(server, vetEmail, 'signup').link);
    await page.getByRole('heading', { name: 'Sua clínica' }).waitFor();
    assert.ok(!page.url().includes('access_token'), 'the tokens leave the address bar');
    await page.getByLabel('Seu nome').fill('Maria da Silva');
    await page.getByLabel('Nome da clínica ou consultório').fill('Zeta Clínica Veterinária');
    await page.getByRole('button', { name: 'Começar' }).click();
    await acceptTerms(page);

    await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
    assert.match(page.url(), /#\/pacientes$/);
    await page.getByRole('link', { name: 'Alimentos' }).click();
    await page.getByRole('heading', { name: 'Alimentos', exact: true }).waitFor();
    assert.equal(await page.locator('.account-avatar').innerText(), 'MS');
    await page.goto(`${server.url}/#/rota-que-nao-existe`);
    await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
  }));

test('in Spanish the same screens are translated, and Portuguese comes back', () =>
  step('spanish', async () => {
    await page.locator('.account-button').click();
    await Promise.all([page.waitForEvent('load'), page.getByLabel('Idioma').selectOption('es')]);
    assert.equal(await page.locator('html').getAttribute('lang'), 'es');
    await page.getByText('Aún no hay pacientes registrados').waitFor();
    await page.getByRole('link', { name: 'Directrices' }).waitFor();

    await page.locator('.account-button').click();
    await Promise.all([page.waitForEvent('load'), page.getByLabel('Idioma').selectOption('pt')]);
    await page.getByRole('link', { name: 'Diretrizes' }).waitFor();
    assert.equal(await page.locator('html').getAttribute('lang'), 'pt-BR');
  }));

test('a second clinic appears sorted, and the choice survives a reload', () =>
  step('second-clinic', async () => {
    const created = await callAsPage(page, '/rest/v1/rpc/create_clinic', {
      p_clinic_name: 'Abelha Vet',
      p_full_name: 'Maria da Silva',
      p_crmv: null,
    });
    assert.equal(created.status, 200, created.text);
    await page.reload();
    const selector = page.getByLabel('Clínica', { exact: true });
    await selector.waitFor();
    assert.deepEqual(await selector.locator('option').allInnerTexts(), ['Abelha Vet', 'Zeta Clínica Veterinária']);
    assert.equal(await selector.locator('option:checked').innerText(), 'Zeta Clínica Veterinária');
    await selector.selectOption({ label: 'Abelha Vet' });
    await page.reload();
    await page.getByLabel('Clínica', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Clínica', { exact: true }).locator('option:checked').innerText(), 'Abelha Vet');
  }));

test('a colleague invited as auxiliar sees the read-only notice', async () => {
  const invited = await callAsPage(page, '/rest/v1/clinic_invites', {
    id: crypto.randomUUID(),
    clinic_id: await page.evaluate(() => localStorage.getItem('pradelo-clinica')),
    email: auxEmail,
    role: 'auxiliar',
  });
  assert.equal(invited.status, 201, invited.text);

  const other = await browser.newContext({ locale: 'pt-BR' });
  const auxPage = await other.newPage();
  try {
    await signUp(auxPage, auxEmail, password);
    await auxPage.getByText('Conta criada.', { exact: false }).waitFor();
    await auxPage.goto(mailLink(server, auxEmail, 'signup').link);
    await acceptTerms(auxPage);
    await auxPage.getByText('Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.').waitFor();
    await auxPage.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
  } catch (error) {
    await screenshotOnFailure(auxPage, 'auxiliar');
    throw error;
  } finally {
    await other.close();
  }
});

test('sign-out returns to the sign-in screen and forgets the clinic', () =>
  step('sign-out', async () => {
    await page.locator('.account-button').click();
    await page.getByRole('menuitem', { name: 'Sair' }).click();
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem('pradelo-clinica')), null);
    await page.reload();
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
    await page.goto(mailLink(server, vetEmail, 'signup').link);
    await page.getByText('Este link já foi usado ou expirou. Entre com a sua senha ou peça um novo link.').waitFor();
    assert.ok(!page.url().includes('error'), 'the link\'s answer leaves the address bar');
  }));

test('a wrong password is explained; the right one, typed with blanks and capitals in the e-mail, signs in', () =>
  step('sign-in', async () => {
    await page.getByLabel('E-mail').fill(`  ${vetEmail.toUpperCase()} `);
    await page.getByLabel('Senha').fill('senha errada');
    await page.locator('form').getByRole('button', { name: 'Entrar' }).click();
    await page.getByText('E-mail ou senha incorretos.', { exact: false }).waitFor();
    await page.getByLabel('Senha').fill(password);
    await page.locator('form').getByRole('button', { name: 'Entrar' }).click();
    await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
  }));
