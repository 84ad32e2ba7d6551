// Patients and tutors in a real browser against a real server: the list with its search, archive
// and delete, in Portuguese and Spanish, with screenshots at the desktop size.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { seriousViolations } from '../a11y.js';
import { confirmedAccount, password } from '../flows.js';
import { keepScreenshotOnFailure } from '../harness.js';
import { clinicScenario } from '../scenario.js';

const email = 'pacientes.e2e@clinica.com.br';
let server;
let browser;
let page;
let clinicId;
let rest;
const scene = clinicScenario({
  email, clinicName: 'Clínica Pacientes', folder: 'patients',
  ready: (ready) => ({ server, browser, page, clinicId, rest } = ready),
});
const { step, shot, noSeriousViolations, insert, inSpanish } = scene;

const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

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

test('a new patient with a new tutor and today\'s weight lands on its page', () =>
  step('patients-new', async () => {
    await page.goto(`${server.url}/#/pacientes/novo`);
    await page.getByRole('heading', { name: 'Novo paciente' }).waitFor();
    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    await page.getByText('Informe o nome do paciente.').waitFor();
    await page.getByText('Escolha cão ou gato.').waitFor();
    await noSeriousViolations();
    await shot('form-errors-pt');

    await page.getByLabel('Nome *').fill('Mel');
    await page.getByRole('button', { name: 'Cão', exact: true }).click();
    await page.getByLabel('Sexo').selectOption('femea');
    await page.getByLabel('Data de nascimento ou idade (ex.: 3 anos)').fill('3 anos');
    await page.getByText(/^Data aproximada: .* · 3 anos$/).waitFor();
    await page.getByLabel('Tutor', { exact: true }).selectOption('novo');
    await page.getByLabel('Nome do tutor *').fill('Carla Dias');
    await page.getByLabel('Telefone').fill('(21) 97777-1234');
    await page.getByLabel('E-mail do tutor (opcional)').fill('Carla@Exemplo.com ');
    await page.getByLabel('Peso atual (kg)').fill('12,4');
    await page.getByLabel('ECC (1 a 9)').fill('7');
    await page.getByText(/^Pelo ECC: 7/).waitFor();
    await page.getByLabel('O paciente não pode comer').fill('Frango, frango ,trigo');
    await noSeriousViolations();
    await page.getByRole('heading', { name: 'Novo paciente' }).scrollIntoViewIfNeeded();
    await shot('form-filled-pt');
    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    await page.waitForURL(/#\/pacientes\/[0-9a-f-]{36}$/);
    const id = page.url().split('/').pop();
    await page.getByRole('heading', { name: /Mel$/ }).waitFor();
    await page.getByText('Cão · Fêmea · 3 anos').waitFor();
    await page.getByRole('link', { name: 'Carla Dias' }).waitFor();
    await page.getByText('Frango, trigo').waitFor();
    await noSeriousViolations();
    await shot('page-normal-pt');

    const saved = await rest(`patients?id=eq.${id}&select=name,species,sex,life_stage,food_restrictions,tutors(full_name,email)`);
    assert.equal(saved.data.length, 1);
    assert.deepEqual(saved.data[0].food_restrictions, ['Frango', 'trigo']);
    assert.deepEqual(saved.data[0].tutors, { full_name: 'Carla Dias', email: 'carla@exemplo.com' });
    const weights = await rest(`patient_weights?patient_id=eq.${id}&select=weight_kg,body_score`);
    assert.deepEqual(weights.data, [{ weight_kg: 12.4, body_score: 7 }]);
    // The history entry of the form was replaced: going back leaves the form behind.
    await page.goBack();
    assert.doesNotMatch(page.url(), /novo$/);
  }));

test('the form in Spanish', () =>
  step('patients-form-es', async () => {
    await inSpanish(async () => {
      await page.goto(`${server.url}/#/pacientes/novo`);
      await page.getByRole('heading', { name: 'Nuevo paciente' }).waitFor();
      await page.getByRole('button', { name: 'Gato', exact: true }).click();
      await page.getByLabel('Etapa de vida').selectOption('filhote');
      await page.getByText('Elija la raza para recibir una sugerencia de peso adulto.').scrollIntoViewIfNeeded();
      await shot('form-puppy-es');
    });
  }));

test('archiving moves the patient under "Arquivados", and it can come back', () =>
  step('patients-archive', async () => {
    await page.goto(`${server.url}/#/pacientes`);
    await page.getByRole('link', { name: /\bMel\b/ }).click();
    await page.getByRole('button', { name: 'Arquivar' }).click();
    await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
    await page.waitForURL(/#\/pacientes$/);
    await page.getByLabel('Arquivados').check();
    await page.getByText('1 arquivado').waitFor();
    await page.getByRole('link', { name: /\bMel\b/ }).click();
    await page.locator('.pd-patient-title').getByText('Arquivado').waitFor();
    await page.getByRole('button', { name: 'Reativar' }).click();
    await page.getByRole('button', { name: 'Arquivar' }).waitFor();
    assert.equal(await page.locator('.pd-patient-title').getByText('Arquivado').count(), 0);
  }));

test('a weight typed in grams is flagged on the page; long data and Spanish', () =>
  step('patients-page-long', async () => {
    const list = await rest(`patients?clinic_id=eq.${clinicId}&name=like.Princesa*&select=id`);
    const id = list.data[0].id;
    await rest(`patients?id=eq.${id}`, {
      method: 'PATCH',
      body: {
        microchip: '985112003456789',
        diseases: ['drc'],
        food_restrictions: ['frango', 'trigo', 'leite', 'ovo', 'carne de porco', 'peixe'],
        notes: 'Muito medrosa no consultório; prefere comida morna. '.repeat(6),
        lactation_week: 3,
        litter_size: 5,
      },
    });
    await insert('patient_weights', { patient_id: id, measured_on: '2026-01-10', weight_kg: 4300 });
    await page.goto(`${server.url}/#/pacientes/${id}`);
    await page.getByText('O peso atual (4.300 kg) não é possível', { exact: false }).waitFor();
    await page.getByText('Sem WhatsApp do tutor', { exact: false }).waitFor();
    await noSeriousViolations();
    await shot('page-long-pt');
    await inSpanish(async () => {
      await page.getByText('El peso actual (4.300 kg) no es posible', { exact: false }).waitFor();
      await shot('page-long-es');
    });
    await page.goto(`${server.url}/#/pacientes/00000000-0000-4000-8000-000000000000`);
    await page.getByText('Paciente não encontrado nesta clínica.').waitFor();
    await page.getByRole('link', { name: 'Voltar para pacientes' }).waitFor();
  }));

test('tutors: search, page, "Novo pet" with the tutor chosen, and deleting a tutor without pets', () =>
  step('tutors', async () => {
    await page.goto(`${server.url}/#/tutores`);
    await page.getByRole('heading', { name: 'Tutores', exact: true }).waitFor();
    await page.getByRole('searchbox').fill('boris');
    await page.getByText('Nenhum tutor encontrado').waitFor();
    await page.getByRole('searchbox').fill('nina');
    await page.waitForFunction(() => document.querySelectorAll('.pd-tutor-row').length === 2);
    await page.getByRole('searchbox').fill('');
    await noSeriousViolations();
    await shot('tutors-list-pt');

    await page.getByRole('link', { name: /^João Silva/ }).click();
    await page.getByRole('heading', { name: 'João Silva' }).waitFor();
    await page.getByText('Nina').first().waitFor();
    assert.equal(await page.getByRole('button', { name: 'Excluir tutor' }).count(), 0);
    await noSeriousViolations();
    await shot('tutor-page-pt');
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Mascotas' }).waitFor();
      await shot('tutor-page-es');
    });
    await page.getByRole('link', { name: 'Novo pet' }).click();
    await page.getByRole('heading', { name: 'Novo paciente' }).waitFor();
    assert.equal(await page.getByLabel('Tutor', { exact: true }).locator('option:checked').innerText(), 'João Silva');

    await page.goto(`${server.url}/#/tutores/novo`);
    await page.getByRole('button', { name: 'Cadastrar tutor' }).click();
    await page.getByText('Informe o nome do tutor.').waitFor();
    await page.getByLabel('Nome *').fill('Duplicado Engano');
    await page.getByRole('button', { name: 'Cadastrar tutor' }).click();
    await page.getByRole('heading', { name: 'Duplicado Engano' }).waitFor();
    await page.getByText('Nenhum pet vinculado.').waitFor();
    page.once('dialog', (dialog) => dialog.accept());
    await page.getByRole('button', { name: 'Excluir tutor' }).click();
    await page.waitForURL(/#\/tutores$/);
    const left = await rest(`tutors?clinic_id=eq.${clinicId}&full_name=eq.Duplicado%20Engano&select=id`);
    assert.deepEqual(left.data, []);
  }));

test('a photo is chosen, shown, changed and taken off', () =>
  step('patients-photo', async () => {
    const list = await rest(`patients?clinic_id=eq.${clinicId}&name=eq.Mel&select=id`);
    const id = list.data[0].id;
    await page.goto(`${server.url}/#/pacientes/${id}`);
    await page.getByText('Nenhuma foto.').waitFor();
    await page.getByLabel('Escolher foto').setInputFiles({ name: 'mel.png', mimeType: 'image/png', buffer: png });
    await page.getByRole('img', { name: 'Mel' }).waitFor();
    const first = (await rest(`patients?id=eq.${id}&select=photo_path`)).data[0].photo_path;
    assert.match(first, new RegExp(`^${clinicId}/${id}/foto-\\d+\\.png$`));
    await page.getByLabel('Trocar foto').setInputFiles({ name: 'mel2.png', mimeType: 'image/png', buffer: png });
    await assert.doesNotReject(async () => {
      for (let tries = 0; tries < 50; tries += 1) {
        const now = (await rest(`patients?id=eq.${id}&select=photo_path`)).data[0].photo_path;
        if (now !== first) return;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      throw new Error('the photo was not changed');
    });
    await page.getByRole('img', { name: 'Mel' }).waitFor();
    await page.getByLabel('Trocar foto').setInputFiles({ name: 'x.gif', mimeType: 'image/gif', buffer: png });
    await page.getByText('Envie uma imagem PNG, JPG ou WEBP.').waitFor();
    page.once('dialog', (dialog) => dialog.accept());
    await page.getByRole('button', { name: 'Tirar foto' }).click();
    await page.getByText('Nenhuma foto.').waitFor();
    assert.equal((await rest(`patients?id=eq.${id}&select=photo_path`)).data[0].photo_path, null);
  }));

test('editing keeps the stored activity factor and adds no weight when none was typed', () =>
  step('patients-edit', async () => {
    const list = await rest(`patients?clinic_id=eq.${clinicId}&name=eq.Mel&select=id`);
    const id = list.data[0].id;
    await rest(`patients?id=eq.${id}`, { method: 'PATCH', body: { activity_factor: 93.7 } });
    await page.goto(`${server.url}/#/pacientes/${id}/editar`);
    await page.getByRole('heading', { name: 'Editar Mel' }).waitFor();
    await page.getByText('Último peso: 12,4 kg.', { exact: false }).waitFor();
    await page.getByLabel('Observações').fill('Come melhor à noite.');
    await page.getByRole('button', { name: 'Salvar alterações' }).click();
    await page.waitForURL(new RegExp(`#/pacientes/${id}$`));
    await page.getByText('Come melhor à noite.').waitFor();
    const saved = await rest(`patients?id=eq.${id}&select=activity_factor,notes`);
    assert.deepEqual(saved.data[0], { activity_factor: 93.7, notes: 'Come melhor à noite.' });
    const weights = await rest(`patient_weights?patient_id=eq.${id}&select=id`);
    assert.equal(weights.data.length, 1);
  }));

test('own specialties show as cards above the list and filter it', () =>
  step('patients-specialties', async () => {
    const profiles = await rest('profiles?select=user_id');
    const updated = await rest(`profiles?user_id=eq.${profiles.data[0].user_id}`, { method: 'PATCH', body: { specialties: ['felinos', 'filhotes'] } });
    assert.equal(updated.status, 200, JSON.stringify(updated.data));
    await page.goto(`${server.url}/#/pacientes`);
    await page.getByRole('button', { name: /^Felinos/ }).waitFor();
    await page.getByRole('button', { name: /^Felinos/ }).click();
    await page.waitForFunction(() => document.querySelectorAll('.pd-patient-row').length === 2);
    await noSeriousViolations();
    await shot('list-specialties-pt');
  }));

test('lactation is refused for a male; "8 anos e 4 meses" becomes the age under the name', () =>
  step('patients-condition-age', async () => {
    await page.goto(`${server.url}/#/pacientes/novo`);
    await page.getByRole('heading', { name: 'Novo paciente' }).waitFor();
    await page.getByLabel('Nome *').fill('Thor');
    await page.getByRole('button', { name: 'Cão', exact: true }).click();
    await page.getByLabel('Data de nascimento ou idade (ex.: 3 anos)').fill('8 anos e 4 meses');
    await page.getByLabel('Condição especial').selectOption('lactante');
    await page.getByLabel('Sexo').selectOption('macho');
    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    await page.getByText('Gestante e lactante só para fêmeas.').waitFor();
    await noSeriousViolations();
    await page.getByLabel('Condição especial').selectOption('');
    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    await page.waitForURL(/#\/pacientes\/[0-9a-f-]{36}$/);
    await page.getByText('Cão · Macho · 8 anos e 4 meses').waitFor();
  }));

test('without a photo of its own the patient shows the latest anamnesis photo', () =>
  step('patients-photo-anamnesis', async () => {
    const list = await rest(`patients?clinic_id=eq.${clinicId}&name=eq.Nina&species=eq.gato&select=id,photo_path`);
    const { id, photo_path: own } = list.data[0];
    assert.equal(own, null);
    const latest = `${clinicId}/${id}/anamnese-recente.png`;
    assert.equal(await rest.upload('fotos', latest, png, 'image/png'), 200);
    await insert('anamneses', { patient_id: id, done_on: '2025-06-01', photo_path: `${clinicId}/${id}/anamnese-antiga.png` });
    await insert('anamneses', { patient_id: id, done_on: '2026-02-01', photo_path: latest });
    await insert('anamneses', { patient_id: id, done_on: '2026-03-01', photo_path: null });
    await page.goto(`${server.url}/#/pacientes/${id}`);
    await page.getByText('Usando a foto da última anamnese.').waitFor();
    const photo = page.getByRole('img', { name: 'Nina' });
    await photo.waitFor();
    assert.match(await photo.getAttribute('src'), /anamnese-recente\.png/);
    await page.getByLabel('Escolher foto').waitFor();
    await noSeriousViolations();
  }));

test('an assistant of the clinic sees the list without the delete "×"', async () => {
  const assistant = 'auxiliar.e2e@clinica.com.br';
  const invite = await rest('clinic_invites', { method: 'POST', body: { id: crypto.randomUUID(), clinic_id: clinicId, email: assistant, role: 'auxiliar' } });
  assert.equal(invite.status, 201, JSON.stringify(invite.data));
  await confirmedAccount(server, assistant);
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
  const other = await context.newPage();
  try {
    await keepScreenshotOnFailure(other, 'patients-assistant', async () => {
      await other.goto(`${server.url}/`);
      await other.getByLabel('E-mail').fill(assistant);
      await other.getByLabel('Senha').fill(password);
      await other.locator('form').getByRole('button', { name: 'Entrar' }).click();
      await other.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
      await other.locator('.pd-patient-row').first().waitFor();
      assert.ok((await other.locator('.pd-patient-row').count()) >= 3);
      assert.equal(await other.getByRole('button', { name: /^Excluir paciente/ }).count(), 0);
      assert.deepEqual(await seriousViolations(other), []);
    });
  } finally {
    await context.close();
  }
});
