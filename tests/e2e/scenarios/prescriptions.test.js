// The prescription editor in a real browser against a real server: a nutraceutical of 2 to 4 mg/kg
// for a 12,5 kg dog enters Formula 1 with 25 mg, its supply gives the q.s.p., the save survives a
// reload, a formula split over two sheets is refused, and the card repeats the prescription; an
// empty prescription offers where to start, the picker has two bases, the pathology board and the
// protocols board add to the prescription, and a dose per kg changes in place in the catalog.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { clinicScenario } from '../scenario.js';

const email = 'receitas.e2e@clinica.com.br';
let server;
let page;
let rest;
let rex;
let bidu;
let colageno;
let artrose;
let menu;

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
    colageno = await insert('nutraceuticals', { name: 'Colágeno tipo II', unit: 'mg', dose_min_per_kg: 2, dose_max_per_kg: 4, notes: 'Apoio à cartilagem articular.' });
    await insert('nutraceuticals', { name: 'Fenobarbital 100 mg', unit: 'comprimido', is_medicine: true, notes: 'Medicamento (anticonvulsivante) manipulado.' });
    artrose = await insert('pathologies', { name: 'Artrose', species: ['cao'] });
    const linked = await rest('rpc/replace_nutra_links', { method: 'POST', body: { p_pathology: artrose.id, p_ids: [colageno.id] } });
    assert.equal(linked.status, 200, JSON.stringify(linked.data));
    menu = await insert('menus', { patient_id: rex.id, name: 'Cardápio articular', pathology_id: artrose.id });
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

const newPrescriptionFor = async (patient) => {
  await page.goto(`${server.url}/#/pacientes/${patient.id}`);
  await page.getByRole('button', { name: 'Nova prescrição' }).click();
  await page.waitForURL(/\/prescricoes\/[0-9a-f-]{36}$/);
  return page.url().split('/').pop();
};
const saved = async () => {
  await page.getByRole('button', { name: 'Salvar prescrição' }).click();
  await page.getByText(/Salvo às/).waitFor();
};

test('an empty prescription offers the last one, the menu pathology\'s principals and the menu; the picker finds a medication in the other base', () =>
  step('prescription-start', async () => {
    await newPrescriptionFor(rex);
    const start = page.getByRole('region', { name: 'Começar por…' });
    await start.getByText(/^De \d\d\/\d\d\/\d{4}: Colágeno tipo II$/).waitFor();
    await start.getByText('Principais para Artrose').waitFor();
    await start.getByText('Colágeno tipo II · 27,5 mg').waitFor();
    await start.getByText('Abre o cardápio "Cardápio articular" na tabela completa: marque as % e toque em "Receituário".').waitFor();
    await noSeriousViolations();
    await shot('start-pt');
    await inSpanish(async () => {
      await page.getByText('Empezar por…').waitFor();
      await shot('start-es');
    });
    await page.getByRole('region', { name: 'Continuar a última receita' }).getByRole('button', { name: 'Usar' }).click();
    await quantity().waitFor();
    assert.equal(await quantity().inputValue(), '27,5');
    await page.getByText('Começar por…').waitFor({ state: 'detached' });

    await page.getByLabel('Buscar nutracêutico').fill('fenobarb');
    await page.getByText('Nenhum nutracêutico encontrado para esta espécie.').waitFor();
    await page.getByRole('button', { name: 'Ver 1 em Medicamentos' }).click();
    await page.getByRole('option', { name: /Fenobarbital 100 mg.* medicamento · anticonvulsivante/ }).waitFor();
    await noSeriousViolations();
    await shot('picker-medications-pt');
    await page.getByLabel('Buscar medicamento').press('Enter');
    await page.getByLabel('Qtd. de Fenobarbital 100 mg').waitFor();
    await saved();
  }));

test('Nutracêuticos × patologias shows the pathology\'s nutraceutical with its dose for the weight and adds it', () =>
  step('prescription-pathologies', async () => {
    await newPrescriptionFor(rex);
    const board = page.getByRole('region', { name: 'Nutracêuticos × patologias' });
    await board.getByRole('button', { name: 'Artrose' }).click();
    await board.getByText('2 a 4 mg/kg · para 13,75 kg: 27,5 a 55 mg').waitFor();
    await board.getByRole('button', { name: 'Para que serve' }).click();
    await page.getByRole('dialog').getByText('Apoio à cartilagem articular.').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Adicionar' }).click();
    await board.getByText('Na prescrição').waitFor();
    assert.equal(await quantity().inputValue(), '27,5');
    await page.getByLabel('Posologia').fill('1 dose ao dia');
    await saved();
    await board.scrollIntoViewIfNeeded();
    await noSeriousViolations();
    await shot('pathologies-pt');
    await inSpanish(async () => {
      await page.getByText('Nutracéuticos × patologías').waitFor();
      await page.getByRole('region', { name: 'Nutracéuticos × patologías' }).getByRole('button', { name: 'Artrose' }).click();
      await page.getByRole('region', { name: 'Nutracéuticos × patologías' }).scrollIntoViewIfNeeded();
      await shot('pathologies-es');
    });
  }));

test('a content reviewer appends a protocol\'s formulas; a prescription opened from a menu goes back to it', () =>
  step('prescription-protocol', async () => {
    execFileSync('sqlite3', [join(server.dataDir, 'pradelo.db'), `INSERT INTO content_reviewers (user_id) SELECT id FROM auth_users WHERE email = '${email}'`]);
    const id = await newPrescriptionFor(bidu);
    await page.goto(`${server.url}/#/pacientes/${bidu.id}/prescricoes/${id}?voltar=cardapio:${menu.id}`);
    await page.reload();
    const back = page.getByRole('link', { name: '← Voltar ao cardápio' });
    assert.equal(await back.getAttribute('href'), `#/pacientes/${bidu.id}/cardapios/${menu.id}`);
    const board = page.getByRole('region', { name: 'Protocolos do Prof. Velmo' });
    await board.getByText('Só você e o Prof. Velmo veem este quadro até ele validar os protocolos.').waitFor();
    await board.getByLabel('Escolha o protocolo').selectOption({ index: 1 });
    await board.getByRole('button', { name: 'Usar na receita' }).click();
    await board.getByText('Protocolo aplicado; confira as doses antes de salvar.').waitFor();
    assert.ok((await page.locator('.pd-rx-formula').count()) >= 1);
    assert.match(await page.getByRole('textbox', { name: 'Orientações' }).inputValue(), /^Protocolo: .+\.$/);
    await board.scrollIntoViewIfNeeded();
    await noSeriousViolations();
    await shot('protocol-pt');
    await saved();
    await inSpanish(async () => {
      await page.getByText('Protocolos del Prof. Velmo').scrollIntoViewIfNeeded();
      await shot('protocol-es');
    });
  }));

test('the catalog changes a dose per kg in place, refusing a maximum below the minimum', () =>
  step('catalog-inline-dose', async () => {
    await page.goto(`${server.url}/#/nutraceuticos`);
    await page.getByRole('button', { name: 'Buscar por patologia' }).click();
    await page.getByRole('button', { name: 'Artrose' }).click();
    await page.getByRole('button', { name: 'Alterar dose por kg' }).click();
    await page.getByLabel('Dose mínima por kg').fill('3');
    await page.getByLabel('Dose máxima por kg').fill('2');
    await page.getByRole('button', { name: 'Salvar dose' }).click();
    await page.getByRole('alert').getByText('A dose máxima não pode ser menor que a mínima.').waitFor();
    await noSeriousViolations();
    await shot('inline-dose-pt');
    await page.getByLabel('Dose máxima por kg').fill('6');
    await page.getByRole('button', { name: 'Salvar dose' }).click();
    await page.getByText(/3 a 6 mg\/kg/).waitFor();
    const { data } = await rest(`nutraceuticals?id=eq.${colageno.id}&select=dose_min_per_kg,dose_max_per_kg`);
    assert.deepEqual(data, [{ dose_min_per_kg: 3, dose_max_per_kg: 6 }]);
    await inSpanish(async () => {
      await page.getByRole('button', { name: 'Buscar por patología' }).click();
      await page.getByRole('button', { name: 'Artrose' }).click();
      await page.getByRole('button', { name: 'Cambiar dosis por kg' }).waitFor();
      await shot('inline-dose-es');
    });
  }));
