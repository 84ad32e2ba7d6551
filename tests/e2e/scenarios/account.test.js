// The account in a real browser against a real server with computer confirmation on: the code
// from the e-mail, the authenticator app on a second browser, the terms, the team and the
// deletion of the account, with screenshots in Portuguese and Spanish.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { mailLink } from '../../support/mail.js';
import { deviceCode } from '../../support/device_codes.js';
import { totp } from '../../support/totp.js';
import { seriousViolations } from '../a11y.js';
import { fillTerms, password } from '../flows.js';
import { artifactsDir, keepScreenshotOnFailure, launchBrowser, startServer } from '../harness.js';
import { inSpanishOn } from '../scenario.js';

const email = 'conta.e2e@clinica.com.br';
const colleagueEmail = 'colega.e2e@clinica.com.br';
const shots = join(artifactsDir, 'account');

let server;
let browser;
let page;
let secret;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await startServer({ confirmComputers: true });
  browser = await launchBrowser();
  page = await newPage();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function newPage() {
  // axe-core is injected as a script, which the page's own policy would refuse.
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
  return context.newPage();
}

const step = (name, body) => keepScreenshotOnFailure(page, name, body);
const shot = (on, name) => on.screenshot({ path: join(shots, `${name}.png`) });

async function noSeriousViolations(on = page) {
  assert.deepEqual(await seriousViolations(on), []);
}

const inSpanish = (body) => inSpanishOn(page, body);

async function signUp(on, address) {
  await on.goto(`${server.url}/`);
  await on.getByRole('button', { name: 'Criar conta' }).first().click();
  await on.getByLabel('E-mail').fill(address);
  await on.getByLabel('Senha').fill(password);
  await on.locator('form').getByRole('button', { name: 'Criar conta' }).click();
  await on.getByText('Conta criada.', { exact: false }).waitFor();
  await on.goto(mailLink(server, address, 'signup').link);
}

async function confirmByEmail(on, address) {
  await on.getByRole('heading', { name: 'Confirme este computador' }).waitFor();
  await on.getByRole('button', { name: 'Mandar o código para o meu e-mail' }).click();
  await on.getByText(`Enviamos um código de 6 dígitos para ${address}.`, { exact: false }).waitFor();
  return deviceCode(server, address);
}

test('a new browser is confirmed with the code from the e-mail, after a wrong one', () =>
  step('account-device', async () => {
    await signUp(page, email);
    const code = await confirmByEmail(page, email);
    assert.match(code, /^\d{6}$/);
    await page.getByLabel('Código do e-mail').fill('12345');
    await page.getByRole('button', { name: 'Confirmar este computador' }).click();
    await page.getByText('O código tem 6 dígitos.').waitFor();
    await page.getByLabel('Código do e-mail').fill(code === '000000' ? '111111' : '000000');
    await page.getByRole('button', { name: 'Confirmar este computador' }).click();
    await page.getByText('Código errado. Confira os 6 dígitos do e-mail.').waitFor();
    await shot(page, 'confirmar-computador-pt');
    await noSeriousViolations();
    await page.getByLabel('Código do e-mail').fill(code);
    await page.getByRole('button', { name: 'Confirmar este computador' }).click();
    await page.getByRole('heading', { name: 'Sua clínica' }).waitFor();
    assert.match(await page.evaluate(() => localStorage.getItem('pd-aparelho-web-ok')), /^w-[0-9a-f]{32}$/);
  }));

test('the terms are accepted after an invalid CPF', () =>
  step('account-terms', async () => {
    await page.getByLabel('Seu nome').fill('Paula Reis');
    await page.getByLabel('Nome da clínica ou consultório').fill('Clínica Conta');
    await page.getByRole('button', { name: 'Começar' }).click();
    await page.getByRole('heading', { name: 'Contrato de uso do Pradelo' }).waitFor();
    await fillTerms(page, { document: '111.111.111-11' });
    await page.getByRole('button', { name: 'Aceitar e continuar' }).click();
    await page.getByText('CPF ou CNPJ inválido. Confira os números.').waitFor();
    await shot(page, 'contrato-pt');
    await noSeriousViolations();
    await page.getByLabel('CPF ou CNPJ').fill('529.982.247-25');
    await page.getByRole('button', { name: 'Aceitar e continuar' }).click();
    await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
  }));

test('the authenticator app is activated on the account page and confirms another browser', () =>
  step('account-authenticator', async () => {
    await page.goto(`${server.url}/#/conta`);
    await page.getByRole('heading', { name: 'Minha conta', exact: true }).waitFor();
    await page.getByText('Ativa com código por e-mail', { exact: false }).waitFor();
    await page.getByRole('button', { name: 'Usar app autenticador' }).click();
    secret = (await page.locator('.account-secret').innerText()).trim();
    await page.getByLabel('Código de 6 números').fill(totp(secret));
    await page.getByRole('button', { name: 'Ativar o app autenticador' }).click();
    await page.getByText('App autenticador ativado.', { exact: false }).waitFor();
    await shot(page, 'conta-pt');
    await noSeriousViolations();
    await inSpanish(async () => {
      await page.getByText('Verificación en dos pasos').waitFor();
      await shot(page, 'conta-es');
      await noSeriousViolations();
    });

    const other = await newPage();
    try {
      await keepScreenshotOnFailure(other, 'account-second-browser', async () => {
        await other.goto(`${server.url}/`);
        await other.getByLabel('E-mail').fill(email);
        await other.getByLabel('Senha').fill(password);
        await other.locator('form').getByRole('button', { name: 'Entrar' }).click();
        await other.getByText('Para usar neste, confirme com o código do seu app autenticador.').waitFor();
        // The next step's code: the one used to activate is never accepted twice.
        await other.getByLabel('Código do app autenticador').fill(totp(secret, Date.now() + 30_000));
        await other.getByRole('button', { name: 'Confirmar este computador' }).click();
        await other.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
      });
    } finally {
      await other.context().close();
    }
  }));

test('a colleague invited by e-mail signs up and lands in the clinic; a role is changed and the member removed', () =>
  step('account-team', async () => {
    await page.goto(`${server.url}/#/clinica`);
    await page.getByText('Você é administrador desta clínica.').waitFor();
    await page.getByLabel('E-mail da pessoa').fill(email.toUpperCase());
    await page.getByRole('button', { name: 'Convidar' }).click();
    await page.getByText('Esse é o seu próprio e-mail.').waitFor();
    await page.getByLabel('E-mail da pessoa').fill(` ${colleagueEmail} `);
    await page.getByRole('button', { name: 'Convidar' }).click();
    await page.getByText('Convite registrado.', { exact: false }).waitFor();
    await page.getByRole('button', { name: `Cancelar convite de ${colleagueEmail}` }).waitFor();

    const colleague = await newPage();
    try {
      await keepScreenshotOnFailure(colleague, 'account-colleague', async () => {
        await signUp(colleague, colleagueEmail);
        const code = await confirmByEmail(colleague, colleagueEmail);
        await colleague.getByLabel('Código do e-mail').fill(code);
        await colleague.getByRole('button', { name: 'Confirmar este computador' }).click();
        await colleague.getByRole('heading', { name: 'Contrato de uso do Pradelo' }).waitFor();
        await fillTerms(colleague, { document: '11.222.333/0001-81' });
        await colleague.getByRole('button', { name: 'Aceitar e continuar' }).click();
        await colleague.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
        await colleague.getByRole('link', { name: 'Clínica' }).first().waitFor();
      });
    } finally {
      await colleague.context().close();
    }

    await page.reload();
    await page.getByText('Nenhum convite pendente.').waitFor();
    const changed = page.waitForResponse((response) => response.url().includes('/rest/v1/clinic_members') && response.request().method() === 'PATCH');
    await page.getByLabel('Papel de Sem nome').selectOption('auxiliar');
    assert.equal((await changed).status(), 200);
    await page.reload();
    await page.getByLabel('Papel de Sem nome').waitFor();
    assert.equal(await page.getByLabel('Papel de Sem nome').inputValue(), 'auxiliar');
    assert.equal(await page.getByLabel('Papel de Paula Reis').count(), 0, 'no selector on the own row');
    await shot(page, 'clinica-pt');
    await noSeriousViolations();
    await inSpanish(async () => {
      await page.getByText('Usted es administrador de esta clínica.').waitFor();
      await shot(page, 'clinica-es');
      await noSeriousViolations();
    });
    page.once('dialog', (dialog) => dialog.accept());
    await page.getByRole('button', { name: 'Tirar Sem nome da clínica' }).click();
    await page.getByRole('button', { name: 'Tirar Sem nome da clínica' }).waitFor({ state: 'detached' });
  }));

test('the account is deleted with "excluir " typed', () =>
  step('account-delete', async () => {
    await page.goto(`${server.url}/#/conta`);
    const button = page.getByRole('button', { name: 'Excluir minha conta' });
    await page.getByLabel('Para confirmar, digite EXCLUIR').fill('excluir ');
    assert.equal(await button.isEnabled(), true);
    await button.click();
    await page.getByText('Sua conta foi excluída.').waitFor();
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
  }));
