// Steps several scenarios share: a veterinarian with a confirmed account and a clinic, and
// calls to the server from outside the browser with that person's own session.
import { mailLink } from '../support/mail.js';

export const password = 'Lua1999cao';
export const publicKey = 'sb_publishable_pradelo_local_0000000000000000';

/** Signs up through the screens, confirms from the outbox and creates the clinic; answers the clinic id. */
export async function newVeterinarian(page, server, email, clinicName) {
  await page.goto(`${server.url}/`);
  await page.getByRole('button', { name: 'Criar conta' }).first().click();
  await page.getByLabel('E-mail').fill(email);
  await page.getByLabel('Senha').fill(password);
  await page.locator('form').getByRole('button', { name: 'Criar conta' }).click();
  await page.getByText('Conta criada.', { exact: false }).waitFor();
  await page.goto(mailLink(server, email, 'signup').link);
  await page.getByLabel('Seu nome').fill('Paula Reis');
  await page.getByLabel('Nome da clínica ou consultório').fill(clinicName);
  await page.getByRole('button', { name: 'Começar' }).click();
  await acceptTerms(page);
  await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
  return page.evaluate(() => localStorage.getItem('pradelo-clinica'));
}

/** The terms screen of a first entry into a clinic, filled with valid data and accepted. */
export async function acceptTerms(page, { document = '529.982.247-25' } = {}) {
  await page.getByRole('heading', { name: 'Contrato de uso do Pradelo' }).waitFor();
  await fillTerms(page, { document });
  await page.getByRole('button', { name: 'Aceitar e continuar' }).click();
  await page.getByRole('heading', { name: 'Contrato de uso do Pradelo' }).waitFor({ state: 'detached' });
}

export async function fillTerms(page, { document }) {
  await page.getByLabel('Nome completo ou razão social').fill('Paula Reis');
  await page.getByLabel('CPF ou CNPJ').fill(document);
  await page.getByLabel('Telefone / WhatsApp').fill('(11) 98888-7777');
  await page.getByLabel('CEP').fill('01310-100');
  await page.getByLabel('Endereço (rua, número e complemento)').fill('Av. Paulista, 1000');
  await page.getByLabel('Cidade').fill('São Paulo');
  await page.getByLabel('Estado (UF)').selectOption('SP');
  await page.getByLabel('Li e aceito o contrato de uso do Pradelo', { exact: false }).check();
}

/** A second, independent session of the same person (another computer). */
export async function otherSession(server, email) {
  const response = await fetch(`${server.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: publicKey, 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  });
  const session = await response.json();
  const headers = { apikey: publicKey, Authorization: `Bearer ${session.access_token}` };
  async function rest(path, { method = 'GET', body } = {}) {
    const answer = await fetch(`${server.url}/rest/v1/${path}`, {
      method,
      headers: {
        ...headers,
        'Content-Type': 'application/json',
        Prefer: 'return=representation',
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await answer.text();
    return { status: answer.status, data: text ? JSON.parse(text) : null };
  }
  /** Stores a file in a bucket with the same session; answers the status. */
  rest.upload = async (bucket, path, bytes, contentType) =>
    (await fetch(`${server.url}/storage/v1/object/${bucket}/${path}`, { method: 'POST', headers: { ...headers, 'Content-Type': contentType }, body: bytes })).status;
  return rest;
}

/** An account confirmed from the outbox without going through the screens. */
export async function confirmedAccount(server, email) {
  const response = await fetch(`${server.url}/auth/v1/signup`, {
    method: 'POST',
    headers: { apikey: publicKey, 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  });
  if (!response.ok) throw new Error(`sign-up of ${email}: ${response.status} ${await response.text()}`);
  await fetch(mailLink(server, email, 'signup').link, { redirect: 'manual' });
}
