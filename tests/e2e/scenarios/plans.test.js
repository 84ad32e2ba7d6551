// Feeding plans and the prints of plans and menus in a real browser against a real server: a
// combined plan of two menus split equally from the patient card, a rotation of 2 and 1 days and
// a one-menu plan on paper, the owner's menu sheet with a single-meal item, and the plan sent to
// the owner. Each print is saved as a PDF by Chromium and turned into PNG by pdftoppm.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { root } from '../../support/server.js';
import { clinicScenario } from '../scenario.js';

const email = 'planos.e2e@clinica.com.br';
let server;
let page;
let rest;
let rex;
let menus;
let foods;
let combinedPlanId;

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Planos',
  folder: 'plans',
  server: { args: [`--seed-dir=${join(root, 'server/seed')}`] },
  ready: async (ready) => {
    ({ server, page, rest } = ready);
    const tutor = await insert('tutors', { full_name: 'Ana Souza', phone: '(11) 98888-7777' });
    rex = await insert('patients', { name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto', tutor_id: tutor.id, ideal_weight_kg: 11 });
    await insert('patient_weights', { patient_id: rex.id, measured_on: '2026-12-01', weight_kg: 12 });
    foods = {};
    for (const name of ['Arroz, integral, cozido', 'Frango, peito, sem pele, cozido', 'Carne, bovina, acém, moído, cozido', 'Óleo, de canola', 'Carbonato de cálcio (CaCO3)']) {
      const found = await rest(`foods?name=eq.${encodeURIComponent(name)}&select=id`);
      assert.equal(found.data.length, 1, name);
      foods[name] = found.data[0].id;
    }
    const menu = async (name, meals, items, extra = {}) => {
      const row = await insert('menus', { patient_id: rex.id, name, meals_per_day: meals, target_kcal: 700, atwater: 'padrao', ...extra });
      const saved = await rest('rpc/save_menu_items', { method: 'POST', body: { p_menu_id: row.id, p_items: items.map(([food, grams]) => ({ food_id: foods[food], grams, price_per_100g: null })) } });
      assert.equal(saved.status, 200, JSON.stringify(saved.data));
      return row;
    };
    const renal = await insert('pathologies', { name: 'Doença renal crônica', name_es: 'Enfermedad renal crónica', species: ['cao'], protein_pct_min: 14, protein_pct_max: 20 });
    menus = {
      frango: await menu('Frango e arroz', 3, [['Frango, peito, sem pele, cozido', 150], ['Arroz, integral, cozido', 120], ['Óleo, de canola', 5], ['Carbonato de cálcio (CaCO3)', 1.5]], { pathology_id: renal.id }),
      boi: await menu('Boi e arroz', 2, [['Carne, bovina, acém, moído, cozido', 140], ['Arroz, integral, cozido', 130]]),
    };
  },
});
const { step, shot, noSeriousViolations, insert, inSpanish, shots } = scene;

async function pdfOf(name) {
  const path = join(shots, `${name}.pdf`);
  await page.emulateMedia({ media: 'print' });
  writeFileSync(path, await page.pdf({ format: 'A4', printBackground: true, preferCSSPageSize: true }));
  await page.emulateMedia({ media: 'screen' });
  execFileSync('pdftoppm', ['-png', '-r', '70', '-f', '1', '-l', '1', path, join(shots, `${name}-page`)]);
  return execFileSync('pdftotext', ['-layout', path, '-']).toString();
}

async function seededPlan(name, mode, list, extra = {}) {
  const plan = await insert('food_plans', { patient_id: rex.id, name, mode, target_kcal: 700, ...extra });
  const saved = await rest('rpc/save_food_plan_menus', { method: 'POST', body: { p_plan_id: plan.id, p_menus: list } });
  assert.equal(saved.status, 200, JSON.stringify(saved.data));
  return plan;
}

test('a combined plan from the patient card: two menus split equally, saved with the shares', () =>
  step('plans-combined', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}`);
    await page.getByText('Nenhum plano ainda. Um plano junta vários cardápios.').waitFor();
    await page.getByRole('button', { name: 'Novo plano' }).click();
    await page.waitForURL(/#\/pacientes\/[^/]+\/planos\/[^/?]+$/);
    const planId = page.url().split('/planos/')[1];
    combinedPlanId = planId;
    await page.getByLabel('Nome do plano').waitFor();
    assert.equal(await page.getByLabel('Nome do plano').inputValue(), 'Plano 1');
    // The new plan takes the target of the patient's latest menu.
    assert.equal(await page.getByLabel('Energia diária do plano (kcal)').inputValue(), '700');
    await page.getByLabel('No mesmo dia (em %)').check();
    await page.getByLabel('Incluir Frango e arroz').check();
    await page.getByLabel('Incluir Boi e arroz').check();
    // Empty shares: the engine refuses, and the refusal shows.
    await page.getByText('No plano combinado, cada cardápio precisa de uma parte maior que zero.').waitFor();
    await page.getByRole('button', { name: 'Dividir igualmente' }).click();
    assert.equal(await page.getByLabel('Parte (%) de Frango e arroz').inputValue(), '50');
    assert.equal(await page.getByLabel('Parte (%) de Boi e arroz').inputValue(), '50');
    const row = page.locator('.pd-plan-menus tbody tr', { hasText: 'Frango e arroz' });
    await row.getByRole('cell', { name: '350', exact: true }).waitFor();
    await page.getByLabel('Parte (%) de Boi e arroz').fill('45');
    await page.locator('.pd-plan-sum-off', { hasText: /^95%$/ }).waitFor();
    await page.getByText('As partes do plano combinado precisam somar 100% (soma atual: 95.0%).').waitFor();
    await page.getByRole('button', { name: 'Dividir igualmente' }).click();
    await page.getByRole('heading', { name: 'Nutrientes do plano' }).waitFor();
    await page.getByText('O dia do plano: a porção de cada cardápio somada.').waitFor();
    await page.locator('.pd-plan-day').getByRole('rowheader', { name: /^Cálcio/ }).waitFor();
    await page.locator('.pd-plan-day').getByRole('columnheader', { name: 'Plano' }).waitFor();
    await page.getByText('Alterações não salvas').waitFor();
    await noSeriousViolations();
    await shot('plan-combined-pt');
    await page.getByText('O dia do plano: a porção de cada cardápio somada.').evaluate((note) => note.scrollIntoView({ block: 'start' }));
    await shot('plan-nutrients-pt');
    await page.getByRole('button', { name: 'Salvar plano' }).click();
    await page.getByText(/^Salvo às \d\d:\d\d$/).waitFor();
    const stored = await rest(`food_plan_menus?plan_id=eq.${planId}&select=menu_id,share_pct,days&order=position`);
    assert.deepEqual(stored.data, [
      { menu_id: menus.boi.id, share_pct: 50, days: null },
      { menu_id: menus.frango.id, share_pct: 50, days: null },
    ]);
    const plan = await rest(`food_plans?id=eq.${planId}&select=mode,target_kcal`);
    assert.deepEqual(plan.data, [{ mode: 'combinado', target_kcal: 700 }]);
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Menús del plan' }).waitFor();
      await shot('plan-combined-es');
    });
    await page.goto(`${server.url}/#/pacientes/${rex.id}`);
    await page.getByText(/^Combinado · 2 cardápios · /).waitFor();
    await page.locator('.pd-plan-list').scrollIntoViewIfNeeded();
    await shot('plans-card-pt');
  }));

test('the plan\'s day in the nutrient table: no single-food adjustment, and "Receituário" makes the plan\'s prescription and comes back', () =>
  step('plans-prescription', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}/planos/${combinedPlanId}`);
    const day = page.locator('.pd-plan-day');
    await day.getByRole('heading', { name: 'Nutrientes do plano' }).waitFor();
    // The day is counted as its menus are: two halves of 350 kcal.
    await day.getByText(/ · por dia \(700 kcal\)$/).waitFor();
    await day.getByRole('button', { name: 'Cálcio', exact: true }).click();
    await day.getByText('No plano, a tabela junta todos os cardápios. Para ajustar Cálcio com um alimento, abra o cardápio.').waitFor();
    // Percentages are tried here only: the plan stays saved.
    await day.getByLabel('% para todos').fill('20');
    await page.getByText(/^Salvo/).waitFor();
    await noSeriousViolations();
    await inSpanish(async () => {
      await day.getByRole('heading', { name: 'Nutrientes del plan' }).scrollIntoViewIfNeeded();
      await shot('plan-nutrients-es');
    });
    await day.getByRole('button', { name: 'Receituário' }).click();
    await page.waitForURL(new RegExp(`/prescricoes/[0-9a-f-]{36}\\?voltar=plano:${combinedPlanId}$`));
    const rxId = page.url().split('/').pop().split('?')[0];
    const stored = await rest(`prescriptions?id=eq.${rxId}&select=patient_id,source_menu_id,diet_snapshot,single_formula,formula_dosage`);
    assert.deepEqual(stored.data, [{ patient_id: rex.id, source_menu_id: null, diet_snapshot: null, single_formula: true, formula_dosage: 'Administrar 1 dose ao dia' }]);
    const items = await rest(`prescription_items?prescription_id=eq.${rxId}&select=name,quantity,formula`);
    assert.ok(items.data.length > 0 && items.data.every((item) => item.name.endsWith(' (elementar, manipulado)') && item.quantity > 0), JSON.stringify(items.data));
    const back = page.getByRole('link', { name: '← Voltar ao plano' });
    await back.waitFor();
    await page.getByRole('heading', { name: 'Prescrição de nutracêuticos' }).waitFor();
    await noSeriousViolations();
    await shot('plan-prescription-pt');
    await back.click();
    await page.waitForURL(new RegExp(`/planos/${combinedPlanId}$`));
    await page.getByRole('heading', { name: 'Nutrientes do plano' }).waitFor();
  }));

test('a rotation of 2 and 1 days prints its schedule; a one-menu plan prints its sentence', () =>
  step('plans-rotation-print', async () => {
    const rotation = await seededPlan('Revezamento', 'escolha', [
      { menu_id: menus.frango.id, share_pct: null, days: 2 },
      { menu_id: menus.boi.id, share_pct: null, days: 1 },
    ], { notes: 'Trocar aos poucos.' });
    await page.goto(`${server.url}/#/pacientes/${rex.id}/planos/${rotation.id}`);
    await page.getByRole('rowheader', { name: 'Ciclo' }).waitFor();
    await page.getByText('3 dias · Depois recomeça pelo primeiro cardápio.').waitFor();
    await noSeriousViolations();
    await shot('plan-rotation-pt');
    await page.getByRole('button', { name: 'Imprimir' }).click();
    await page.waitForURL(/\/imprimir$/);
    const sheet = page.locator('.pd-sheet');
    await sheet.getByText('Use cada cardápio pelo número de dias indicado, na ordem abaixo, e recomece pelo primeiro.').waitFor();
    await sheet.getByRole('cell', { name: 'Dias 1 a 2', exact: true }).waitFor();
    await sheet.getByRole('cell', { name: 'Dia 3', exact: true }).waitFor();
    await sheet.getByText('Depois do dia 3, recomeça pela opção 1.').waitFor();
    await sheet.getByRole('heading', { name: 'Opção 1: Frango e arroz · 2 dias' }).waitFor();
    // Oils carry their volume in millilitres.
    await sheet.getByText(/\(≈ [\d,]+ ml\)/).first().waitFor();
    // Typed days take the place of each menu's own in the days column.
    await page.getByLabel('Total de cada cardápio para quantos dias').fill('30');
    assert.equal(await sheet.getByRole('columnheader', { name: 'Para 30 dias' }).count(), 2);
    await noSeriousViolations();
    await shot('plan-print-pt');
    const text = await pdfOf('plan-rotation');
    assert.match(text, /Dias 1 a 2/);
    assert.match(text, /Depois do dia 3, recomeça pela opção 1\./);
    await inSpanish(async () => {
      await page.locator('.pd-sheet').getByText('Después del día 3, vuelve a empezar por la opción 1.').waitFor();
      await shot('plan-print-es');
    });

    const single = await seededPlan('Um só', 'escolha', [{ menu_id: menus.boi.id, share_pct: null, days: null }], { rotation_days: 7 });
    await page.goto(`${server.url}/#/pacientes/${rex.id}/planos/${single.id}/imprimir`);
    await page.locator('.pd-sheet').getByText('Ofereça o cardápio abaixo todos os dias.').waitFor();
    assert.equal(await page.locator('.pd-sheet').getByText('Quando').count(), 0);
    const singleText = await pdfOf('plan-single');
    assert.match(singleText, /Ofereça o cardápio abaixo todos os dias\./);
  }));

test('the owner sheet of a menu: three meals, a single-meal supplement stored at once, the recipe quantities', () =>
  step('plans-menu-print', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}/cardapios/${menus.frango.id}/imprimir`);
    const sheet = page.locator('.pd-sheet');
    await sheet.getByRole('heading', { name: 'Plano de alimentação' }).waitFor();
    await sheet.getByText(/divididos em 3 refeições de cerca de/).waitFor();
    // The preparation guide of the menu's food groups.
    await sheet.getByRole('heading', { name: 'Tempo de cozimento' }).waitFor();
    await sheet.getByText(/^Carnes, aves e vísceras: Cozinhe bem/).waitFor();
    await sheet.getByRole('heading', { name: 'Como guardar e descongelar' }).waitFor();
    await page.getByText(/^Itens em uma refeição só/).click();
    await page.locator('.pd-plan-single').getByLabel(/cálcio|Carbonato/i).check();
    await sheet.getByText(/ em 1 refeição$/).waitFor();
    await sheet.getByText('+ itens de 1 refeição', { exact: false }).waitFor();
    await page.waitForFunction(async () => true);
    let stored;
    for (let tries = 0; tries < 20; tries += 1) {
      stored = await rest(`menus?id=eq.${menus.frango.id}&select=print_options`);
      if (stored.data[0].print_options) break;
      await new Promise((done) => setTimeout(done, 100));
    }
    assert.deepEqual(stored.data[0].print_options, { once: [foods['Carbonato de cálcio (CaCO3)']] });
    await noSeriousViolations();
    await shot('menu-print-pt');
    const text = await pdfOf('menu-owner');
    assert.match(text, /Plano de alimentação/);
    await page.getByLabel('Quantidades da receita (sem ajustar à meta)').check();
    await sheet.getByText('Quantidades da receita, como estão no cardápio.').waitFor();
    await sheet.getByRole('cell', { name: '150 g', exact: true }).waitFor();
    await inSpanish(async () => {
      await page.locator('.pd-sheet').getByRole('heading', { name: 'Plan de alimentación' }).waitFor();
      // Oils are read by their Portuguese names, whatever the interface language.
      await page.locator('.pd-sheet').getByText(/\(≈ [\d,]+ ml\)/).first().waitFor();
      await shot('menu-print-es');
    });
    await page.getByLabel('Quantidades da receita (sem ajustar à meta)').uncheck();
    await page.getByRole('button', { name: 'Receituário' }).click();
    await sheet.getByText('Uso oral · dieta dividida em 3 refeições por dia').waitFor();
    await sheet.getByText(/ em uma das refeições, 1 vez ao dia$/).waitFor();
    await page.getByRole('button', { name: 'Alimentos' }).click();
    await page.getByLabel('Dias').fill('7');
    await sheet.getByRole('columnheader', { name: 'Para 7 dias' }).waitFor();
    await sheet.getByText(/^Para 7 dias de Rex: [\d,]+ kg no total\.$/).waitFor();
    await noSeriousViolations();
    await shot('menu-shopping-pt');
    await page.getByRole('button', { name: 'Empresa' }).click();
    await sheet.getByRole('heading', { name: 'Dieta', exact: true }).waitFor();
    await sheet.getByRole('rowheader', { name: 'EM da dieta' }).waitFor();
    await sheet.getByRole('cell', { name: 'Arroz, integral, cozido', exact: true }).waitFor();
    await noSeriousViolations();
    await shot('menu-company-pt');
    await page.getByRole('button', { name: 'Alimentos' }).click();
    assert.match(await pdfOf('menu-shopping'), /Para 7 dias/);

    // The owner's names are the clinic's: saved from the print, used by every sheet.
    await page.getByRole('button', { name: 'Responsável' }).click();
    await page.getByText('Nomes dos alimentos para o tutor').click();
    await page.locator('.pd-plan-names').getByLabel('Arroz, integral, cozido', { exact: true }).fill('Arroz integral bem cozido');
    await page.locator('.pd-label-field', { hasText: 'Arroz, integral, cozido' }).getByRole('button', { name: 'Salvar nome' }).click();
    await sheet.getByRole('cell', { name: 'Arroz integral bem cozido', exact: true }).waitFor();
    const labels = await rest(`clinic_food_labels?food_id=eq.${foods['Arroz, integral, cozido']}&select=tutor_name`);
    assert.deepEqual(labels.data, [{ tutor_name: 'Arroz integral bem cozido' }]);
    await page.getByLabel('Incluir composição nutricional (versão técnica)').check();
    await sheet.getByRole('heading', { name: 'Composição nutricional' }).waitFor();
    await sheet.getByText('Atwater padrão (4 / 9 / 4).').waitFor();
    await sheet.getByText(/^Relação Ca:P [\d,]+:1\.$/).waitFor();
    // The distribution names the pathology it aims at.
    await sheet.getByText('alvo: Doença renal crônica', { exact: true }).waitFor();
    await page.getByLabel('Incluir todos os nutrientes').check();
    await sheet.locator('.pd-plan-technical').getByRole('rowheader', { name: 'Cálcio' }).waitFor();
    await noSeriousViolations();
    await shot('menu-technical-pt');
    assert.match(await pdfOf('menu-technical'), /alvo: Doença renal crônica/);
    await inSpanish(async () => {
      await page.getByLabel('Incluir composición nutricional (versión técnica)').check();
      await page.locator('.pd-sheet').getByText('objetivo: Enfermedad renal crónica', { exact: true }).waitFor();
      await page.locator('.pd-plan-technical').scrollIntoViewIfNeeded();
      await shot('menu-technical-es');
    });

    // The label model: the complementary-food check blocks printing, never the stored form.
    await page.evaluate(() => { window.printed = 0; window.print = () => { window.printed += 1; }; });
    await page.getByRole('button', { name: 'Rótulo' }).click();
    await sheet.getByRole('heading', { name: 'Ficha técnica para rótulo' }).waitFor();
    await sheet.getByText('USO PROIBIDO NA ALIMENTAÇÃO DE RUMINANTES.').waitFor();
    await sheet.getByText(/^Composição: Peito de frango|^Composição: Frango/).waitFor();
    // The enrichment counts the supplement item alone: calcium carbonate adds no vitamin or trace mineral.
    assert.equal(await sheet.getByRole('table', { name: 'Enriquecimento por kg' }).count(), 0);
    assert.equal(await sheet.getByText(/^Sem suplemento \(premix\) na receita/).count(), 0);
    await page.getByLabel('Nome do produto').fill('Papinha de frango');
    // Classification, species, life stages and diets are the lists; a category of its own is written.
    await page.getByLabel('Classificação').selectOption('Outra categoria (escreva)');
    await page.getByLabel('Categoria', { exact: true }).fill('Alimento úmido');
    await page.getByLabel('Classificação').selectOption('Alimento completo');
    await page.locator('fieldset', { hasText: 'Espécie' }).getByLabel('Cães').check();
    await page.locator('fieldset', { hasText: 'Fases da vida' }).getByLabel('Manutenção').check();
    await page.locator('fieldset', { hasText: 'Fases da vida' }).getByLabel('Crescimento').check();
    await page.locator('fieldset', { hasText: 'Dietas especiais' }).getByLabel('Dieta pobre em fósforo').check();
    assert.equal(await page.getByText('Indicações do alimento coadjuvante').count(), 0);
    await page.getByLabel('É alimento coadjuvante (exige o número de registro)').check();
    await page.getByRole('button', { name: 'Fechar e imprimir o rótulo' }).click();
    await page.getByText('Alimento coadjuvante: preencha o número de registro do produto.').waitFor();
    await page.getByLabel('Número de registro').waitFor();
    assert.equal(await page.evaluate(() => window.printed), 0);
    const label = await rest(`menus?id=eq.${menus.frango.id}&select=label_info`);
    assert.equal(label.data[0].label_info.produto, 'Papinha de frango');
    assert.equal(label.data[0].label_info.coadjuvante, 'sim');
    assert.equal(label.data[0].label_info.origem, 'Indústria Brasileira');
    assert.equal(label.data[0].label_info.classificacao, 'Alimento completo');
    assert.equal(label.data[0].label_info.fases, 'Crescimento | Manutenção');
    await sheet.locator('.pd-label-values div', { hasText: 'Fases da vida' }).first().getByText('Crescimento, Manutenção').waitFor();
    await page.getByLabel('Número de registro').fill('SP-12345');
    // The check left opens the group to complete.
    await page.getByRole('button', { name: 'Fechar e imprimir o rótulo' }).click();
    await page.getByText('1. Produto — Identifica o alimento').waitFor();
    assert.equal(await page.evaluate(() => window.printed), 0);
    await page.locator('fieldset', { hasText: 'Indicações do alimento coadjuvante' }).getByLabel('Renal').check();
    await page.getByRole('button', { name: 'Fechar e imprimir o rótulo' }).click();
    await page.waitForFunction(() => window.printed === 1);
    await noSeriousViolations();
    await shot('menu-label-form-pt');
    // An edited composition warns once the ingredients no longer read as when it was edited.
    await page.getByRole('button', { name: 'Conferido, próximo →' }).click();
    await page.getByRole('button', { name: 'Editar o texto da composição' }).click();
    const changed = 'Os ingredientes da receita mudaram depois que o texto da composição foi editado: confira o texto.';
    assert.equal(await page.getByText(changed).count(), 0);
    await page.getByLabel('Nome no rótulo de Arroz, integral, cozido').fill('Arroz integral');
    await page.getByText(changed).waitFor();
    await page.getByRole('button', { name: 'Voltar à composição automática' }).click();
    assert.equal(await page.getByText(changed).count(), 0);
    await page.getByRole('button', { name: '← Anterior' }).click();
    // Guarantees: one taken off the label, one declared in place of the calculated value.
    await page.getByRole('button', { name: 'Conferido, próximo →' }).click();
    await page.getByRole('button', { name: 'Conferido, próximo →' }).click();
    await page.getByText('3. Nutrição — Apresenta as características nutricionais garantidas').waitFor();
    const guarantees = sheet.getByRole('table', { name: 'Níveis de garantia (por kg de produto)' });
    await guarantees.getByRole('rowheader', { name: 'Umidade' }).waitFor();
    await page.locator('.pd-label-guarantee', { hasText: 'Umidade' }).getByLabel('Tirar do rótulo').check();
    await page.getByLabel('Valor declarado de Proteína (g/kg)').fill('180');
    await guarantees.getByRole('cell', { name: '180 g/kg', exact: true }).waitFor();
    assert.equal(await guarantees.getByRole('rowheader', { name: 'Umidade' }).count(), 0);
    // Calcium is declared as a minimum and a maximum, each side in place of the calculated one.
    await page.getByLabel(/^Mínimo declarado de Cálcio/).fill('8');
    await page.getByLabel(/^Máximo declarado de Cálcio/).fill('12');
    const calcium = guarantees.locator('tr', { hasText: 'Cálcio' });
    await calcium.getByRole('cell', { name: 'mín. e máx.', exact: true }).waitFor();
    await calcium.getByRole('cell', { name: /^8 mg\/kg – 12 mg\/kg$/ }).waitFor();
    await noSeriousViolations();
    await shot('menu-label-pt');
    let declared;
    for (let tries = 0; tries < 40; tries += 1) {
      declared = (await rest(`menus?id=eq.${menus.frango.id}&select=label_info`)).data[0].label_info['gar:calcio'];
      if (declared === '8 | 12') break;
      await new Promise((done) => setTimeout(done, 100));
    }
    assert.equal(declared, '8 | 12');
    await inSpanish(async () => {
      await page.locator('fieldset', { hasText: 'Etapas de la vida' }).getByLabel('Mantenimiento').waitFor();
      await page.locator('.pd-sheet').getByText('USO PROHIBIDO EN LA ALIMENTACIÓN DE RUMIANTES.').waitFor();
      await noSeriousViolations();
      await shot('menu-label-es');
    });
    await sheet.getByRole('table', { name: 'Níveis de garantia (por kg de produto)' }).waitFor();
    assert.match(await pdfOf('menu-label'), /Níveis de garantia \(por kg de produto\)/);
    // The model chosen is kept for the next print; the owner's model comes back for the next test.
    await page.getByRole('button', { name: 'Responsável' }).click();
  }));

test('in Spanish, a restricted food is still found by its Portuguese name in the menu editor', () =>
  step('plans-restriction-es', async () => {
    const toby = await insert('patients', { name: 'Toby', species: 'cao', birth_date: '2020-03-01', life_stage: 'adulto', food_restrictions: ['frango'] });
    const menu = await insert('menus', { patient_id: toby.id, name: 'Sem frango', meals_per_day: 2, target_kcal: 500, atwater: 'padrao' });
    const saved = await rest('rpc/save_menu_items', { method: 'POST', body: { p_menu_id: menu.id, p_items: [{ food_id: foods['Frango, peito, sem pele, cozido'], grams: 100, price_per_100g: null }] } });
    assert.equal(saved.status, 200, JSON.stringify(saved.data));
    await page.goto(`${server.url}/#/pacientes/${toby.id}/cardapios/${menu.id}`);
    await page.getByText('Atenção: restrição alimentar de Toby').waitFor();
    await page.getByText(/\(não pode: frango\)$/).waitFor();
    await inSpanish(async () => {
      await page.getByText('Atención: restricción alimentaria de Toby').waitFor();
      await page.getByText(/\(no puede: frango\)$/).waitFor();
      await page.getByText('Atención: restricción alimentaria de Toby').scrollIntoViewIfNeeded();
      await noSeriousViolations();
      await shot('menu-restriction-es');
    });
  }));

test('sending a plan to the owner creates the link of kind plano', () =>
  step('plans-send', async () => {
    const plan = await seededPlan('Para enviar', 'combinado', [
      { menu_id: menus.frango.id, share_pct: 60, days: null },
      { menu_id: menus.boi.id, share_pct: 40, days: null },
    ]);
    await page.goto(`${server.url}/#/pacientes/${rex.id}/planos/${plan.id}/imprimir?enviar=1`);
    await page.locator('.pd-sheet').getByText('Ofereça todos os cardápios abaixo no mesmo dia, nas quantidades indicadas.').waitFor();
    let links;
    for (let tries = 0; tries < 60; tries += 1) {
      links = await rest(`tutor_links?source_id=eq.${plan.id}&select=kind,title,plan`);
      if (links.data.length > 0) break;
      await new Promise((done) => setTimeout(done, 250));
    }
    assert.equal(links.data.length, 1, JSON.stringify(links.data));
    assert.equal(links.data[0].kind, 'plano');
    assert.equal(links.data[0].title, 'Plano alimentar · Para enviar · Rex');
    assert.equal(links.data[0].plan?.v, 1);
    await shot('plan-sent-pt');
  }));

test('a patient without menus: the first menu is created from the plan, linked to it before the editor opens', () =>
  step('plans-first-menu', async () => {
    const mia = await insert('patients', { name: 'Mia', species: 'gato', birth_date: '2020-02-01', life_stage: 'adulto' });
    const plan = await insert('food_plans', { patient_id: mia.id, name: 'Plano da Mia', mode: 'combinado', target_kcal: 250 });
    await page.goto(`${server.url}/#/pacientes/${mia.id}/planos/${plan.id}`);
    await page.getByText('Este paciente ainda não tem cardápios. Crie o primeiro: ele já entra neste plano, com a energia e as exigências do paciente.').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Imprimir' }).isDisabled(), true);
    await noSeriousViolations();
    await shot('plan-no-menus-pt');
    await page.getByLabel('Nome do plano').fill('');
    await page.getByRole('button', { name: 'Criar o primeiro cardápio' }).click();
    await page.getByText('Dê um nome ao plano.').waitFor();
    await page.getByLabel('Nome do plano').fill('Plano novo da Mia');
    await page.getByRole('button', { name: 'Criar o primeiro cardápio' }).click();
    await page.waitForURL(/#\/pacientes\/[^/]+\/cardapios\/[^/]+$/);
    const menuId = page.url().split('/cardapios/')[1];
    const linked = await rest(`food_plan_menus?plan_id=eq.${plan.id}&select=menu_id,share_pct`);
    assert.deepEqual(linked.data, [{ menu_id: menuId, share_pct: 100 }]);
    const stored = await rest(`food_plans?id=eq.${plan.id}&select=name`);
    assert.deepEqual(stored.data, [{ name: 'Plano novo da Mia' }]);
  }));
