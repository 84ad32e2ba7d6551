// The prescription editor in a real browser against a real server: a nutraceutical of 2 to 4 mg/kg
// for a 12,5 kg dog enters Formula 1 with 25 mg, its supply gives the q.s.p., the save survives a
// reload, a formula split over two sheets is refused, and the card repeats the prescription.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clinicScenario } from '../scenario.js';

const email = 'receitas.e2e@clinica.com.br';
let server;
let page;
let rest;
let rex;
let bidu;

const isoDay = (date) => `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Receitas',
  folder: 'prescriptions',
  ready: async (ready) => {
    ({ server, page, rest } = ready);
    rex = await insert('patients', { name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto' });
    await insert('patient_weights', { patient_id: rex.id, measured_on: isoDay(new Date()), weight_kg: 12.5 });
    bidu = await insert('patients', { name: 'Bidu', species: 'cao', birth_date: '2020-03-01', life_stage: 'adulto' });
    await insert('patient_weights', { patient_id: bidu.id, measured_on: isoDay(new Date()), weight_kg: 6.25 });
    await insert('nutraceuticals', { name: 'Colágeno tipo II', unit: 'mg', dose_min_per_kg: 2, dose_max_per_kg: 4 });
  },
});
const { step, shot, noSeriousViolations, insert, inSpanish } = scene;

const quantity = () => page.getByLabel('Qtd. de Colágeno tipo II');
let rxId;

test('a 2–4 mg/kg nutraceutical at 12,5 kg: 25 mg, "25 a 50 mg", 60 doses, saved and reloaded', () =>
  step('prescription-new', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}`);
    await page.getByText('Nenhuma prescrição ainda.').waitFor();
    await page.getByRole('button', { name: 'Nova prescrição' }).click();
    await page.waitForURL(/\/prescricoes\/[0-9a-f-]{36}$/);
    rxId = page.url().split('/').pop();
    await page.getByText('Doses para 12,5 kg (peso atual)').waitFor();
    await page.getByLabel('Buscar nutracêutico').fill('colageno');
    await page.getByRole('option', { name: /Colágeno tipo II/ }).click();
    assert.equal(await quantity().inputValue(), '25');
    await page.getByText('25 a 50 mg', { exact: true }).waitFor();
    await page.getByText('Dentro da faixa').waitFor();
    await page.getByLabel('Posologia').fill('1 dose 2x ao dia, com a comida');
    await page.getByLabel('Doses por dia').selectOption('2');
    await page.getByLabel('Dias de tratamento').fill('30');
    assert.equal(await page.getByLabel('Quantidade (q.s.p.)').inputValue(), '60 doses');
    await page.getByText(/Total a manipular: 60 doses \(30 dias × 2 ao dia\)/).waitFor();
    await page.getByRole('button', { name: 'Salvar prescrição' }).click();
    await page.getByText(/Salvo às/).waitFor();

    await page.reload();
    await quantity().waitFor();
    assert.equal(await quantity().inputValue(), '25');
    assert.equal(await page.getByLabel('Quantidade (q.s.p.)').inputValue(), '60 doses');
    const stored = await rest(`prescription_items?prescription_id=eq.${rxId}&select=name,quantity,formula,position`);
    assert.deepEqual(stored.data, [{ name: 'Colágeno tipo II', quantity: 25, formula: 1, position: 0 }]);
    await noSeriousViolations();
    await shot('editor-pt');
    await inSpanish(async () => {
      await page.getByText('Prescripción de nutracéuticos').waitFor();
      await shot('editor-es');
    });
  }));

test('a formula on two sheets is refused and everything stays as typed', () =>
  step('prescription-two-sheets', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}/prescricoes/${rxId}`);
    await quantity().waitFor();
    await page.getByLabel('Buscar nutracêutico').fill('Probiótico da casa');
    await page.getByLabel('Buscar nutracêutico').press('Enter');
    await page.locator('section[aria-label="Produtos prontos"] .pd-rx-item').first().getByLabel('Entra em').selectOption('1');
    const rows = page.locator('.pd-rx-formula .pd-rx-item');
    await rows.nth(1).getByLabel('Receita', { exact: true }).selectOption('2');
    await page.getByRole('button', { name: 'Salvar prescrição' }).click();
    await page.getByText('Não salvou: Os ativos da Fórmula 1 estão em receitas diferentes.', { exact: false }).waitFor();
    await page.getByText('Alterações não salvas').waitFor();
    const stored = await rest(`prescription_items?prescription_id=eq.${rxId}&select=name`);
    assert.deepEqual(stored.data, [{ name: 'Colágeno tipo II' }]);
    await rows.nth(1).getByRole('button', { name: /^Remover/ }).click();
    await page.getByRole('button', { name: 'Salvar prescrição' }).click();
    await page.getByText(/Salvo às/).waitFor();
  }));

test('the card repeats the prescription for today with its items', () =>
  step('prescription-repeat', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}`);
    await page.getByText(/1 item: Colágeno tipo II/).waitFor();
    await noSeriousViolations();
    await page.getByRole('heading', { name: 'Prescrições' }).scrollIntoViewIfNeeded();
    await shot('card-pt');
    await page.getByRole('button', { name: 'Repetir' }).click();
    await page.waitForURL((url) => /\/prescricoes\/[0-9a-f-]{36}$/.test(url.href) && !url.href.endsWith(rxId));
    await quantity().waitFor();
    assert.equal(await quantity().inputValue(), '25');
    const copies = await rest(`prescriptions?patient_id=eq.${rex.id}&select=id`);
    assert.equal(copies.data.length, 2);
  }));

test('a template saved at 12,5 kg and used on a 6,25 kg patient halves the per-kg dose', () =>
  step('prescription-template', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}/prescricoes/${rxId}`);
    await quantity().waitFor();
    await page.getByRole('button', { name: 'Salvar como modelo' }).click();
    await page.getByRole('textbox', { name: 'Nome do modelo' }).fill('Articular');
    await page.getByRole('button', { name: 'Salvar modelo' }).click();
    await page.getByText('Modelo "Articular" salvo. Ele aparece aqui em qualquer paciente.').waitFor();

    await page.goto(`${server.url}/#/pacientes/${bidu.id}`);
    await page.getByRole('button', { name: 'Nova prescrição' }).click();
    await page.waitForURL(/\/prescricoes\/[0-9a-f-]{36}$/);
    await page.getByText('Doses para 6,25 kg (peso atual)').waitFor();
    await page.getByLabel('Escolha um modelo da clínica').selectOption({ label: 'Articular' });
    await page.getByText('Modelo feito para 12,5 kg.').waitFor();
    await page.getByRole('button', { name: 'Usar na receita' }).click();
    await page.getByText(/Modelo aplicado\. Doses por kg refeitas de 12,5 kg para 6,25 kg/).waitFor();
    assert.equal(await quantity().inputValue(), '12,5');
    assert.equal(await page.getByLabel('Quantidade (q.s.p.)').inputValue(), '60 doses');
    await page.getByRole('button', { name: 'Salvar prescrição' }).click();
    await page.getByText(/Salvo às/).waitFor();
    await shot('template-used-pt');
  }));

test('dictating the example gives one formula of capsules with two items', () =>
  step('prescription-dictation', async () => {
    await page.goto(`${server.url}/#/pacientes/${bidu.id}`);
    await page.getByRole('button', { name: 'Nova prescrição' }).click();
    await page.waitForURL(/\/prescricoes\/[0-9a-f-]{36}$/);
    await page.getByRole('button', { name: 'Ditar' }).click();
    await page.getByLabel('Fale ou cole a receita aqui').fill(
      'ômega 3 dois mil miligramas e curcumina trezentos miligramas em cápsulas, uma vez ao dia por sessenta dias',
    );
    await page.getByRole('button', { name: 'Organizar em itens' }).click();
    await page.getByText('Fórmula 1: Cápsulas, 1 ao dia, 60 dias, 1 dose ao dia').waitFor();
    await noSeriousViolations();
    await shot('dictation-pt');
    await page.getByRole('button', { name: 'Usar estes itens' }).click();
    await page.getByText('2 ativos').waitFor();
    assert.equal(await page.getByLabel('Veículo').inputValue(), 'Cápsulas');
    assert.equal(await page.getByLabel('Quantidade (q.s.p.)').inputValue(), '');
  }));

test('a new weight offers "Recalcular doses", which redoes the per-kg dose', () =>
  step('prescription-recalculate', async () => {
    await insert('patient_weights', { patient_id: rex.id, measured_on: isoDay(new Date()), weight_kg: 13.75 });
    await page.goto(`${server.url}/#/pacientes/${rex.id}/prescricoes/${rxId}`);
    await page.getByText('Doses para 13,75 kg (peso atual)').waitFor();
    await page.getByText(/As doses desta receita foram calculadas para 12,5 kg; o peso agora é 13,75 kg \(\+10%\)/).waitFor();
    await page.getByRole('button', { name: 'Recalcular doses' }).click();
    assert.equal(await quantity().inputValue(), '27,5');
    await page.getByRole('button', { name: 'Salvar prescrição' }).click();
    await page.getByText(/Salvo às/).waitFor();
    const { data } = await rest(`prescriptions?id=eq.${rxId}&select=dose_weight_kg`);
    assert.deepEqual(data, [{ dose_weight_kg: 13.75 }]);
  }));
