// The prescription print in a real browser against a real server: a prescription on sheets 1
// and 3 prints two A4 pages (checked as a PDF), each print publishes a checkable copy whose code
// a signed-out phone opens in lower case, a changed item is published again, an unknown code
// is not found.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { seriousViolations } from '../a11y.js';
import { clinicScenario } from '../scenario.js';

const email = 'impressao.receita.e2e@clinica.com.br';
let server;
let page;
let rest;
let browser;
let rex;
let rx;

const formulas = [
  { title: 'Articular', route: 'oral', vehicle: 'Cápsulas', qsp: '60 doses', dosage: '1 cápsula 2x ao dia, com a comida', days: 30, perDay: 2 },
  { title: '', route: 'topico', vehicle: '', qsp: '30 g', dosage: 'Aplicar na pele 1x ao dia' },
];
const catalog = {};
const items = (omega) => [
  { nutraceutical_id: catalog.omega, name: 'Ômega 3', quantity: omega, unit: 'mg', formula: 1, recipe: 1 },
  { nutraceutical_id: catalog.collagen, name: 'Colágeno tipo II', quantity: 40, unit: 'mg', formula: 1, recipe: 1 },
  { name: 'Probiótico', quantity: 1, unit: 'sachê', administration: '1 sachê ao dia na ração', recipe: 1 },
  { name: 'Óleo de melaleuca', quantity: 2.5, unit: 'ml', formula: 2, recipe: 3 },
  { name: 'Não dar petiscos durante o tratamento.\nRetorno em 30 dias.', free_text: true, recipe: 3 },
];

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Receita Impressa',
  folder: 'rx-print',
  ready: async (ready) => {
    ({ server, page, rest, browser } = ready);
    const tutor = await insert('tutors', { full_name: 'Ana Souza', phone: '(11) 98765-4321' });
    rex = await insert('patients', { name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto', tutor_id: tutor.id, ideal_weight_kg: 12 });
    await insert('patient_weights', { patient_id: rex.id, measured_on: '2027-01-02', weight_kg: 12.5 });
    catalog.omega = (await insert('nutraceuticals', { name: 'Ômega 3', unit: 'mg' })).id;
    catalog.collagen = (await insert('nutraceuticals', { name: 'Colágeno tipo II', unit: 'mg' })).id;
    rx = await insert('prescriptions', {
      patient_id: rex.id, issued_on: '2027-01-02', formulas, dose_weight_kg: 12.5, weight_basis: 'atual',
      instructions: 'Manter a dieta do cardápio.',
    });
    await saveItems(items(500));
    sql(`INSERT INTO nutra_conditions (code, name, name_es, position) VALUES ('drc', 'Doença renal crônica', 'Enfermedad renal crónica', 1);
      INSERT INTO nutra_alerts (id, nutra_name, target, target_codes, species, severity, message, conduct, reference, url, review_status) VALUES
        ('${crypto.randomUUID()}', 'Ômega 3', 'condicao', '["drc"]', 'cao', 'contraindicado', 'Ômega 3 em dose alta piora o sangramento urêmico.', 'Reduza a dose.', 'Autor 2020', 'https://doi.org/10.1000/exemplo', 'publicado'),
        ('${pendingAlert}', 'Colágeno tipo II', 'sempre', '[]', 'ambos', 'atencao', 'Colágeno novo em validação.', 'Observe.', null, null, 'em_validacao');
      INSERT INTO nutra_caps (id, nutra_names, species, max_amount, unit, basis, severity, message, review_status) VALUES
        ('${crypto.randomUUID()}', '["ÔMEGA 3"]', 'ambos', 600, 'mg', 'absoluto', 'evitar', 'Acima do limite diário de ômega 3.', 'publicado');`);
  },
});
const pendingAlert = crypto.randomUUID();
// Rules, lists and reviewers are kept by the platform's team, outside the API.
const sql = (text) => execFileSync('sqlite3', [join(server.dataDir, 'pradelo.db'), text], { encoding: 'utf8' }).trim();
const { step, shot, noSeriousViolations, insert, inSpanish } = scene;

async function saveItems(list) {
  const answer = await rest('rpc/save_prescription_items', { method: 'POST', body: { p_prescription_id: rx.id, p_items: list } });
  assert.equal(answer.status, 200, JSON.stringify(answer.data));
}

const printAddress = () => `${server.url}/#/pacientes/${rex.id}/prescricoes/${rx.id}/imprimir`;

async function printedCode() {
  const line = await page.locator('.pd-rxp-verify').first().getByText(/^Código /).textContent();
  return line.replace(/^Código /, '').trim();
}

let code;

test('sheets 1 and 3 print as "Receita 1 de 2" and "2 de 2", with the code box, as two A4 pages', () =>
  step('rx-print-sheets', async () => {
    await page.goto(printAddress());
    await page.getByRole('heading', { name: 'Prescrição · Receita 1 de 2' }).waitFor();
    await page.getByRole('heading', { name: 'Prescrição · Receita 2 de 2' }).waitFor();
    await page.locator('.pd-rxp-verify img').first().waitFor();
    code = await printedCode();
    assert.match(code, /^[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$/);
    const sheets = page.locator('.pd-sheet');
    // The topical-only second sheet has no dose note; the instructions print only on the last.
    await sheets.nth(0).getByText('Doses calculadas para 12,5 kg (peso atual).').waitFor();
    assert.equal(await sheets.nth(1).getByText(/Doses calculadas/).count(), 0);
    assert.equal(await sheets.nth(0).getByText('Orientações').count(), 0);
    await sheets.nth(1).getByText('Manter a dieta do cardápio.').waitFor();
    await sheets.nth(0).getByText('Tratamento: 30 dias, 2 ao dia, até 31/01/2027').waitFor();
    await page.getByText('Há fórmula manipulada sem veículo', { exact: false }).waitFor();
    await page.getByText(`Leia o QR ou acesse app.pradelo.com.br/v/${code}`).first().waitFor();
    // The owner-app QR prints on the last sheet only, once its link exists.
    await sheets.nth(1).getByText('Acompanhe o tratamento de Rex no app do tutor').waitFor();
    assert.equal(await sheets.nth(0).getByText('Acompanhe o tratamento', { exact: false }).count(), 0);
    assert.equal(await page.title(), 'Receita - Rex');
    await noSeriousViolations();
    await shot('print-pt');

    await page.emulateMedia({ media: 'print' });
    const pdf = join(scene.shots, 'receita.pdf');
    await page.pdf({ path: pdf, format: 'A4', printBackground: true });
    await page.emulateMedia({ media: 'screen' });
    execFileSync('pdftoppm', ['-png', '-r', '50', pdf, join(scene.shots, 'receita-page')]);
    const pages = readdirSync(scene.shots).filter((name) => /^receita-page-\d+\.png$/.test(name));
    assert.equal(pages.length, 2, pages.join(', '));

    await inSpanish(async () => {
      await page.goto(printAddress());
      await page.getByRole('heading', { name: 'Prescripción · Receta 1 de 2' }).waitFor();
      await page.locator('.pd-rxp-verify img').first().waitFor();
      await noSeriousViolations();
      await shot('print-es');
    });
  }));

test('a signed-out phone opens the grouped code in lower case and sees the published copy', () =>
  step('rx-verify-found', async () => {
    const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 390, height: 844 }, bypassCSP: true });
    try {
      const phone = await context.newPage();
      await phone.goto(`${server.url}/v/${code.toLowerCase()}`);
      await phone.getByRole('heading', { name: 'Receita emitida pelo Pradelo' }).waitFor();
      assert.equal(await phone.title(), 'Conferir receita · Pradelo');
      await phone.getByText(`Código ${code} · emitida em 02/01/2027`).waitFor();
      await phone.getByText('Rex · Cão').waitFor();
      await phone.getByText('Paula Reis').waitFor();
      await phone.getByText('MANIPULADO · Articular · Uso oral').waitFor();
      await phone.getByText('500 mg').waitFor();
      await phone.getByText('1 sachê ao dia na ração').waitFor();
      assert.equal(await phone.getByText('Não dar petiscos', { exact: false }).count(), 0);
      assert.deepEqual(await seriousViolations(phone), []);
      await phone.screenshot({ path: join(scene.shots, 'verify-390.png'), fullPage: true });
      await phone.setViewportSize({ width: 1280, height: 820 });
      await phone.screenshot({ path: join(scene.shots, 'verify-pt.png') });
      await phone.evaluate(() => localStorage.setItem('pd-lang', 'es'));
      await phone.reload();
      await phone.getByRole('heading', { name: 'Receta emitida por Pradelo' }).waitFor();
      assert.deepEqual(await seriousViolations(phone), []);
      await phone.screenshot({ path: join(scene.shots, 'verify-es.png') });
    } finally {
      await context.close();
    }
  }));

test('a changed item prints again under the same code with the new content and time; an unknown code is not found', () =>
  step('rx-verify-changed', async () => {
    const before = await verifyAnswer(code);
    await saveItems(items(750));
    await page.goto(printAddress());
    await page.reload();
    await page.locator('.pd-sheet').first().getByText('750 mg').waitFor();
    // The copy is published 300 ms after the sheet is ready.
    let after = before;
    for (let i = 0; i < 50 && after.verified_at === before.verified_at; i += 1) {
      await page.waitForTimeout(100);
      after = await verifyAnswer(code);
    }
    assert.notEqual(after.verified_at, before.verified_at);
    assert.equal(await printedCode(), code);
    assert.equal(after.rx.items[0].quantity, 750);
    // The owner plan (supply and doses, not quantities) is unchanged: its link is reused.
    await page.locator('.pd-rxp-owner-qr').waitFor();
    const links = await rest(`tutor_links?source_id=eq.${rx.id}&select=token,plan`);
    assert.equal(links.data.length, 1, JSON.stringify(links.data));
    assert.equal(links.data[0].plan.verify, code.replaceAll('-', ''));

    const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
    try {
      const other = await context.newPage();
      await other.goto(`${server.url}/v/${code}`);
      await other.getByText('750 mg').waitFor();
      await other.goto(`${server.url}/v/0000-0000-0000`);
      await other.getByRole('heading', { name: 'Receita não encontrada' }).waitFor();
      await other.getByText('O código 0000-0000-0000 não corresponde a nenhuma receita', { exact: false }).waitFor();
      assert.deepEqual(await seriousViolations(other), []);
      await other.screenshot({ path: join(scene.shots, 'verify-unknown.png') });
    } finally {
      await context.close();
    }
  }));

async function verifyAnswer(grouped) {
  const answer = await rest('rpc/rx_verify', { method: 'POST', body: { p_code: grouped.replaceAll('-', '') } });
  assert.equal(answer.status, 200);
  return answer.data;
}

test('a joint print takes the well-formed ids in order: "2 prescrições", each with its sheets', () =>
  step('rx-joint-print', async () => {
    const second = await insert('prescriptions', { patient_id: rex.id, issued_on: '2027-01-03', formulas: [] });
    const saved = await rest('rpc/save_prescription_items', { method: 'POST', body: { p_prescription_id: second.id, p_items: [{ name: 'Probiótico', quantity: 1, unit: 'sachê' }] } });
    assert.equal(saved.status, 200, JSON.stringify(saved.data));
    await page.goto(`${server.url}/#/pacientes/${rex.id}/prescricoes/imprimir-varias?ids=${second.id},nao-e-id,${rx.id}`);
    await page.getByText('2 prescrições').waitFor();
    await page.getByRole('heading', { name: 'Prescrição · Receita 2 de 2' }).waitFor();
    const titles = await page.locator('.pd-sheet h1').allTextContents();
    assert.deepEqual(titles, ['Prescrição', 'Prescrição · Receita 1 de 2', 'Prescrição · Receita 2 de 2']);
    assert.equal(await page.title(), 'Receitas');
    await noSeriousViolations();
    await shot('joint-pt');
  }));

test('the editor\'s safety panel: a cap exceeded, a marked condition raises its alert, a reviewer publishes a pending alert', () =>
  step('rx-safety', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}/prescricoes/${rx.id}`);
    const panel = page.locator('section.pd-safety').first();
    await panel.getByText('Ômega 3 · dose do dia 750 mg · limite 600 mg').waitFor();
    assert.equal(await panel.getByText('Colágeno novo em validação.').count(), 0);
    await panel.getByLabel('Adicionar condição…').selectOption('drc');
    await panel.getByText('Ômega 3 · Doença renal crônica').waitFor();
    await panel.getByText('Ômega 3 em dose alta piora o sangramento urêmico.').waitFor();
    await panel.getByRole('link', { name: 'ver artigo' }).waitFor();
    assert.equal(sql(`SELECT nutra_conditions FROM patients WHERE id = '${rex.id}'`), '["drc"]');
    await noSeriousViolations();
    await panel.scrollIntoViewIfNeeded();
    await shot('safety-pt');
    await inSpanish(async () => {
      await page.locator('section.pd-safety').first().getByText('Ômega 3 · Enfermedad renal crónica').waitFor();
      await page.locator('section.pd-safety').first().scrollIntoViewIfNeeded();
      await shot('safety-es');
    });

    const users = sql(`SELECT id FROM auth_users WHERE email = '${email}'`);
    sql(`INSERT INTO content_reviewers (user_id) VALUES ('${users}')`);
    await page.reload();
    const reviewed = page.locator('section.pd-safety').first();
    await reviewed.getByText('Colágeno novo em validação.').waitFor();
    await reviewed.getByText('Em validação', { exact: true }).waitFor();
    await reviewed.getByRole('button', { name: 'Validar e liberar para todos' }).click();
    await reviewed.getByText('Colágeno novo em validação.').waitFor();
    await reviewed.getByText('Em validação', { exact: true }).waitFor({ state: 'detached' });
    assert.equal(sql(`SELECT review_status FROM nutra_alerts WHERE id = '${pendingAlert}'`), 'publicado');

    // "Enviar ao tutor" in the editor opens the print page with its sending under way.
    const linksBefore = Number(sql(`SELECT count(*) FROM tutor_links WHERE source_id = '${rx.id}'`));
    await page.getByRole('button', { name: 'Enviar ao tutor' }).first().click();
    await page.waitForURL(/\/imprimir\?enviar=1$/);
    await page.waitForFunction(() => document.querySelector('.pd-sheet') !== null);
    for (let tries = 0; tries < 50 && Number(sql(`SELECT count(*) FROM tutor_links WHERE source_id = '${rx.id}'`)) === linksBefore; tries += 1) {
      await page.waitForTimeout(200);
    }
    assert.equal(Number(sql(`SELECT count(*) FROM tutor_links WHERE source_id = '${rx.id}'`)), linksBefore + 1);
  }));
