// Weights and the nutritional assessment in a real browser against a real server: the weight card's
// change line and table, an impossible cat weight, and an assessment that scores a day's entries.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clinicScenario } from '../scenario.js';

const email = 'pesos.e2e@clinica.com.br';
let server;
let page;
let rest;
let thor;
let mimi;

const isoDay = (date) => `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
const today = isoDay(new Date());
const monthAgo = isoDay(new Date(Date.now() - 30 * 86400000));
const shown = (iso) => iso.split('-').reverse().join('/');

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Pesos',
  folder: 'weights',
  ready: async (ready) => {
    ({ server, page, rest } = ready);
    thor = await insert('patients', { name: 'Thor', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto', ideal_weight_kg: 25 });
    mimi = await insert('patients', { name: 'Mimi', species: 'gato', sex: 'femea', birth_date: '2020-02-01', life_stage: 'adulto' });
  },
});
const { step, shot, noSeriousViolations, insert, inSpanish } = scene;

const weightCard = () => page.locator('.pd-weight-card');

// The button waits for the engine, which checks the weight.
const engineReady = () => page.waitForFunction(() => document.querySelector('.pd-weight-form button[type=submit]')?.disabled === false);

async function registerWeight(date, kg) {
  const card = weightCard();
  await engineReady();
  await card.getByLabel('Data').fill(date);
  await card.getByLabel('Peso (kg)').fill(kg);
  await card.getByRole('button', { name: 'Registrar' }).click();
  await card.getByLabel('Peso (kg)').and(page.locator('[value=""]')).waitFor();
}

test('recorded weights give the change line, the estimate and the table', () =>
  step('weights-record', async () => {
    await page.goto(`${server.url}/#/pacientes/${thor.id}`);
    await weightCard().getByText('Nenhum peso registrado.').waitFor();
    await page.getByText('Registre o peso para calcular a energia.').waitFor();
    await registerWeight(monthAgo, '31');
    await registerWeight(today, '30');
    await weightCard()
      .getByText(`Desde ${shown(monthAgo)}: -1,00 kg (-3,2%) · para o peso ideal (25,00 kg): -5,00 kg (-16,7%)`)
      .waitFor();
    await weightCard().getByText(/9 a 18 semanas \(cerca de 4 meses\), perdendo 1% a 2% do peso por semana/).waitFor();
    const rows = await weightCard().locator('tbody tr').allInnerTexts();
    assert.equal(rows.length, 2);
    assert.match(rows[0], /atual[\s\S]*30,00 kg[\s\S]*-1,00 kg \(-3,2%\)/);
    assert.match(rows[1], /31,00 kg[\s\S]*—/);
    await page.getByText(/kcal\/dia/).first().waitFor();
    await noSeriousViolations();
    await shot('patient-page-pt');
    await inSpanish(async () => {
      await page.getByText('Energía (NEM)').waitFor();
      await shot('patient-page-es');
    });
  }));

test('a cat weight of 35 is refused with the species maximum', () =>
  step('weights-cat', async () => {
    await page.goto(`${server.url}/#/pacientes/${mimi.id}`);
    await engineReady();
    await weightCard().getByLabel('Peso (kg)').fill('35');
    await weightCard().getByLabel('Peso (kg)').press('Enter');
    await weightCard().getByText('35 kg não é possível para um gato (máximo 20 kg). Digite o peso em kg, com vírgula: ex. 4,3.').waitFor();
    const stored = await rest(`patient_weights?patient_id=eq.${mimi.id}&select=id`);
    assert.deepEqual(stored.data, []);
  }));

test('an assessment of a dog without sex: the sex is stored, the fat shows, score 6 goes to both entries of the day', () =>
  step('weights-assessment', async () => {
    await insert('patient_weights', { patient_id: thor.id, measured_on: today, weight_kg: 30.2 });
    await page.goto(`${server.url}/#/pacientes/${thor.id}/avaliacoes/nova`);
    await page.getByRole('heading', { name: 'Nova avaliação nutricional' }).waitFor();
    await page.getByLabel('Circunferência pélvica (cm)').fill('62');
    await page.getByLabel('Calcâneo ao ligamento patelar (cm)').fill('18');
    await page.getByText('Para calcular a gordura corporal de cães, a fórmula precisa do sexo, que não está no cadastro deste paciente.').waitFor();
    assert.equal(await page.getByText('Gordura corporal', { exact: true }).count(), 0);
    await page.getByLabel('Sexo do paciente').selectOption('macho');
    await page.getByText('Gordura corporal', { exact: true }).waitFor();
    await page.locator('.pd-fat-scale').scrollIntoViewIfNeeded();
    await shot('assessment-fat-pt');
    const sex = await rest(`patients?id=eq.${thor.id}&select=sex`);
    assert.deepEqual(sex.data, [{ sex: 'macho' }]);

    await page.getByRole('radio', { name: /^6/ }).click();
    await page.getByText(/^Pelo ECC 6\/9, o peso ideal estimado é/).waitFor();
    await page.getByLabel('Registrar também no histórico de peso').uncheck();
    await page.getByRole('button', { name: /^1\. Ossos temporais/ }).click();
    await page.locator('.pd-muscle-level', { hasText: 'Como apertar a bochecha' }).click();
    await page.locator('.pd-muscle-legend').getByText('Ossos temporais: Perda leve').waitFor();
    await page.getByText('Perda leve (a pior nota entre os pontos avaliados)').waitFor();
    await noSeriousViolations();
    await page.evaluate(() => window.scrollTo(0, 0));
    await shot('assessment-pt');
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Nueva evaluación nutricional' }).waitFor();
      await page.getByRole('radio', { name: /^6/ }).click();
      await page.evaluate(() => window.scrollTo(0, 0));
      await shot('assessment-es');
    });
    await page.getByLabel('Circunferência pélvica (cm)').fill('62');
    await page.getByLabel('Calcâneo ao ligamento patelar (cm)').fill('18');
    await page.getByRole('radio', { name: /^6/ }).click();
    await page.getByLabel('Registrar também no histórico de peso').uncheck();
    await page.getByRole('button', { name: 'Salvar avaliação' }).click();

    await weightCard().waitFor();
    await page.waitForFunction(() => [...document.querySelectorAll('.pd-weight-card tbody tr')].filter((row) => row.textContent.includes('6/9')).length === 2);
    const rows = await weightCard().locator('tbody tr').allInnerTexts();
    assert.equal(rows.length, 3, 'the unticked box adds no weight entry');
    const assessments = page.locator('.pd-weight-table').last();
    await assessments.getByText('6/9').waitFor();
    await assessments.getByText(/\d+,\d%/).waitFor();
  }));

test('the patient form opens the score board, and a card fills the score', () =>
  step('weights-form-board', async () => {
    await page.goto(`${server.url}/#/pacientes/${mimi.id}/editar`);
    await page.getByRole('button', { name: 'Ver as figuras do ECC (1 a 9)' }).click();
    await page.getByRole('radio', { name: /^7/ }).click();
    assert.equal(await page.getByRole('textbox', { name: 'ECC (1 a 9)' }).inputValue(), '7');
    const links = page.locator('.pd-chart-links a');
    assert.deepEqual(await links.allInnerTexts(), ['Escore corporal (gato)', 'Massa muscular (gato, em espanhol)']);
    assert.equal(await links.first().getAttribute('href'), 'https://wsava.org/global-guidelines/global-nutrition-guidelines/');
    await page.getByRole('button', { name: 'Esconder as figuras do ECC' }).click();
    assert.equal(await page.locator('.pd-score-board').count(), 0);
  }));

test('an assessment that is not this clinic\'s, or not this patient\'s, is not opened', () =>
  step('weights-assessment-errors', async () => {
    await page.goto(`${server.url}/#/pacientes/${thor.id}/avaliacoes/${crypto.randomUUID()}`);
    await page.getByText('Avaliação não encontrada nesta clínica.').waitFor();
    const own = await rest(`assessments?patient_id=eq.${thor.id}&select=id`);
    await page.goto(`${server.url}/#/pacientes/${mimi.id}/avaliacoes/${own.data[0].id}`);
    await page.getByText('Esta avaliação não pertence a este paciente.').waitFor();
    await page.getByRole('link', { name: 'Voltar ao paciente' }).click();
    await weightCard().waitFor();
  }));

test('a 3-day-old puppy gets the neonate card with its stomach note; an adult none', () =>
  step('weights-neonate', async () => {
    const born = isoDay(new Date(Date.now() - 3 * 86400000));
    const bebe = await insert('patients', { name: 'Bebê', species: 'cao', sex: 'femea', birth_date: born, life_stage: 'filhote' });
    await insert('patient_weights', { patient_id: bebe.id, measured_on: today, weight_kg: 0.4 });
    await page.goto(`${server.url}/#/pacientes/${bebe.id}`);
    await page.getByRole('heading', { name: 'Neonato e desmame' }).waitFor();
    await page.getByText('Filhote com 3 dias').waitFor();
    await page.getByText(/estômago comporta cerca de 16 ml por mamada|Capacidade do estômago na primeira semana: cerca de 16 ml/).waitFor();
    await page.getByText('Desmame: 100% das calorias do leite e 0% do alimento sólido (crescimento neonatal).').waitFor();
    await page.getByRole('heading', { name: 'Neonato e desmame' }).scrollIntoViewIfNeeded();
    await noSeriousViolations();
    await shot('neonate-pt');
    await page.goto(`${server.url}/#/pacientes/${thor.id}`);
    await weightCard().waitFor();
    assert.equal(await page.getByRole('heading', { name: 'Neonato e desmame' }).count(), 0);
  }));
