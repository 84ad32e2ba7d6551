// Patients and tutors in a real browser against a real server: the list with its search, archive
// and delete, in Portuguese and Spanish, with screenshots at the desktop size.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { seriousViolations } from '../a11y.js';
import { newVeterinarian, otherSession } from '../flows.js';
import { artifactsDir, keepScreenshotOnFailure, launchBrowser, startServer } from '../harness.js';

const email = 'pacientes.e2e@clinica.com.br';
const shots = join(artifactsDir, 'patients');

let server;
let browser;
let page;
let clinicId;
let rest;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await startServer();
  browser = await launchBrowser();
  // axe-core is injected as a script, which the page's own policy would refuse.
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
  page = await context.newPage();
  clinicId = await newVeterinarian(page, server, email, 'Clínica Pacientes');
  rest = await otherSession(server, email);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const step = (name, body) => keepScreenshotOnFailure(page, name, body);
const shot = (name) => page.screenshot({ path: join(shots, `${name}.png`) });

async function noSeriousViolations() {
  assert.deepEqual(await seriousViolations(page), []);
}

async function insert(table, row) {
  const answer = await rest(table, { method: 'POST', body: { id: crypto.randomUUID(), clinic_id: clinicId, ...row } });
  assert.equal(answer.status, 201, JSON.stringify(answer.data));
  return answer.data[0];
}

async function inSpanish(body) {
  await page.locator('.account-button').click();
  await Promise.all([page.waitForEvent('load'), page.getByLabel('Idioma').selectOption('es')]);
  try {
    await body();
  } finally {
    await page.locator('.account-button').click();
    await Promise.all([page.waitForEvent('load'), page.getByLabel('Idioma').selectOption('pt')]);
  }
}

const rowNames = () => page.locator('.pd-patient-name strong').allInnerTexts();

test('an empty clinic invites to register the first patient', () =>
  step('patients-empty', async () => {
    await page.getByRole('heading', { name: 'Nenhum paciente cadastrado ainda' }).waitFor();
    await page.getByRole('link', { name: 'Cadastrar paciente' }).waitFor();
    await noSeriousViolations();
    await shot('list-empty-pt');
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Aún no hay pacientes registrados' }).waitFor();
      await shot('list-empty-es');
    });
  }));

test('the list finds "Nina João" across pet and tutor, and filters by species', () =>
  step('patients-search', async () => {
    const joao = await insert('tutors', { full_name: 'João Silva', phone: '(11) 98888-7777' });
    const maria = await insert('tutors', { full_name: 'Maria Souza' });
    await insert('patients', { name: 'Nina', species: 'cao', tutor_id: joao.id, birth_date: '2019-04-10', condition: 'castrado' });
    await insert('patients', { name: 'Nina', species: 'gato', tutor_id: maria.id, life_stage: 'filhote' });
    await insert('patients', { name: 'Bóris', species: 'cao', tutor_id: joao.id });
    await insert('patients', {
      name: 'Princesa Aurora Margarida de Bragança e Orléans dos Campos Verdes',
      species: 'gato',
      tutor_id: (await insert('tutors', { full_name: 'Maria Eduarda Albuquerque Cavalcanti de Vasconcelos Sobrinho' })).id,
      condition: 'lactante',
      sex: 'femea',
    });
    await page.reload();
    await page.getByText('4 pacientes ativos').waitFor();
    await page.getByRole('searchbox').fill('Nina João');
    await page.waitForFunction(() => document.querySelectorAll('.pd-patient-row').length === 1);
    assert.match(await page.locator('.pd-patient-row').innerText(), /Tutor: João Silva/);
    await page.getByRole('searchbox').fill('');
    await page.getByLabel('Espécie').selectOption('gato');
    await page.waitForFunction(() => document.querySelectorAll('.pd-patient-row').length === 2);
    await page.getByLabel('Espécie').selectOption('');
    await page.getByLabel('Ordem').selectOption('nome');
    await page.waitForFunction(() => document.querySelectorAll('.pd-patient-row').length === 4);
    assert.deepEqual(await rowNames(), ['Bóris', 'Nina', 'Nina', 'Princesa Aurora Margarida de Bragança e Orléans dos Campos Verdes']);
    await noSeriousViolations();
    await shot('list-long-pt');
    await inSpanish(async () => {
      await page.getByText('4 pacientes activos').waitFor();
      await shot('list-long-es');
    });
  }));

test('deleting a patient takes its name typed without accents, then a last confirmation', () =>
  step('patients-delete', async () => {
    await page.getByText('4 pacientes ativos').waitFor();
    page.once('dialog', (dialog) => dialog.accept());
    await page.getByRole('button', { name: 'Excluir paciente: Bóris' }).click();
    await page.getByRole('textbox', { name: /^Para excluir Bóris e tudo dele/ }).fill('  BORIS ');
    await page.getByRole('button', { name: 'Continuar' }).click();
    await page.getByText('3 pacientes ativos').waitFor();
    await page.waitForFunction(() => ![...document.querySelectorAll('.pd-patient-name strong')].some((name) => name.textContent === 'Bóris'));
    const left = await rest(`patients?clinic_id=eq.${clinicId}&name=eq.Bóris&select=id`);
    assert.deepEqual(left.data, []);
  }));
