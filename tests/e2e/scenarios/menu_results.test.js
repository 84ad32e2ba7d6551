// The menu editor's results in a real browser against a real server: on a saved menu of two base
// foods, "Relações", the urine pH and "Nutrientes da dieta"; "% para todos" 20 raises Meta and
// Suplementar, 6000 is listed as out of range, and "Receituário" lands on the prescription with
// its items and the server's diet snapshot stored, and "Voltar ao cardápio" leads back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { join } from 'node:path';
import { root } from '../../support/server.js';
import { clinicScenario } from '../scenario.js';

const email = 'resultados.e2e@clinica.com.br';
let server;
let page;
let rest;
let rex;
let menuId;

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Resultados',
  folder: 'menu-results',
  server: { args: [`--seed-dir=${join(root, 'server/seed')}`] },
  ready: async (ready) => {
    ({ server, page, rest } = ready);
    rex = await insert('patients', { name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto', diseases: ['cao_drc_1'] });
    await insert('patient_weights', { patient_id: rex.id, measured_on: '2026-12-01', weight_kg: 12 });
    const food = async (name) => (await rest(`foods?name=eq.${encodeURIComponent(name)}&select=id`)).data[0].id;
    const profile = (await rest(`requirement_profiles?name=like.${encodeURIComponent('FEDIAF 2025 · Cão adulto*')}&select=id&limit=1`)).data[0].id;
    menuId = (await insert('menus', { patient_id: rex.id, name: 'Frango e arroz', target_kcal: 600, requirement_profile_id: profile })).id;
    // A little ração of the clinic: the menu mixes it with home-made foods.
    const ration = await rest('rpc/save_food', { method: 'POST', body: { p_id: crypto.randomUUID(), p_base: false, p_food: { clinic_id: ready.clinicId, name: 'Ração Teste Adulto', kind: 'racao' }, p_values: { proteina: 25, gordura_total: 12, carboidrato: 45, calcio: 1100, fosforo: 850, umidade: 10 } } });
    assert.equal(ration.status, 200, JSON.stringify(ration.data));
    const items = [
      { food_id: await food('Frango, peito, sem pele, cozido'), grams: 150 },
      { food_id: await food('Arroz, integral, cozido'), grams: 200 },
      { food_id: ration.data.id, grams: 20 },
    ];
    const saved = await rest('rpc/save_menu_items', { method: 'POST', body: { p_menu_id: menuId, p_items: items } });
    assert.equal(saved.status, 200, JSON.stringify(saved.data));
  },
});
const { step, shot, noSeriousViolations, insert, inSpanish } = scene;

const row = (code) => page.locator(`.pd-results-nutrients tr[data-code="${code}"]`);
const cell = (code, name) => row(code).locator(`.pd-results-${name}`);

test('a saved menu shows its ratios, urine pH and nutrient table; % para todos moves Meta and Suplementar', () =>
  step('menu-results-table', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}/cardapios/${menuId}`);
    await page.getByRole('heading', { name: 'Nutrientes da dieta' }).waitFor();
    await page.getByRole('heading', { name: 'Relações' }).waitFor();
    await page.locator('[data-ratio="calcio_fosforo"] dd', { hasText: / : 1/ }).waitFor();
    await page.getByText(/· por dia \(600 kcal\)/).waitFor();
    await page.getByText(/^Mix feeding: a ração dá \d+% das calorias do cardápio/).waitFor();
    await row('calcio').locator('.pd-results-ration').waitFor();
    const metaBefore = await cell('calcio', 'target').innerText();
    const supplementBefore = await cell('calcio', 'supplement').innerText();
    await page.getByLabel('% para todos').fill('20');
    await page.waitForFunction((before) => document.querySelector('tr[data-code="calcio"] .pd-results-target')?.textContent !== before, metaBefore);
    assert.notEqual(await cell('calcio', 'supplement').innerText(), supplementBefore);
    // With the supplements the day's Ca:P rises: the ratio shows where the table takes it.
    await page.locator('[data-ratio="calcio_fosforo"] dd', { hasText: / → [\d,]+ : 1/ }).waitFor();
    await page.locator('.pd-results-ratio-line', { hasText: /Ca:P [\d,]+ → [\d,]+/ }).waitFor();
    await page.getByText('Alterações não salvas').waitFor();
    await page.getByRole('button', { name: 'Copiar % de outro cardápio' }).click();
    await page.getByText('Nenhum outro cardápio deste paciente ou modelo tem % salvas.').waitFor();

    await page.getByLabel('% de Zinco').fill('6000');
    await page.getByText(/^Porcentagem fora da faixa \(use de −100% a 5\.000%; fibra de 0% a 80%\), por isso não foi usada: Zinco\./).waitFor();
    await page.getByLabel('% de Zinco').fill('');
    await page.getByText(/^Porcentagem fora da faixa/).waitFor({ state: 'detached' });

    await page.getByRole('heading', { name: 'Alimentos por nutriente' }).scrollIntoViewIfNeeded();
    await page.locator('.pd-results-ranking').getByRole('button', { name: /^Adicionar / }).first().waitFor();
    await page.getByRole('heading', { name: 'Composição completa' }).waitFor();
    await page.locator('.pd-results-macros').getByRole('button', { name: '% em gramas' }).click();
    await page.locator('.pd-results-macros').getByRole('button', { name: '% em gramas', pressed: true }).waitFor();
    await page.getByRole('heading', { name: 'Composição completa' }).scrollIntoViewIfNeeded();
    await noSeriousViolations();
    await shot('menu-results-composition-pt');
    await page.getByRole('heading', { name: 'Nutrientes da dieta' }).scrollIntoViewIfNeeded();
    await shot('menu-results-pt');
  }));

test('a row name opens the fine-tune calculator; applying adds the grams with its message', () =>
  step('menu-results-finetune', async () => {
    const chicken = page.getByLabel('Receita (g) de Frango, peito, sem pele, cozido');
    assert.equal(await chicken.inputValue(), '150');
    await row('proteina').getByRole('button', { name: 'Proteína', exact: true }).click();
    await page.getByRole('heading', { name: /^Calculadora de ajuste fino: Proteína$/ }).waitFor();
    await page.locator('.pd-results-finetune').getByLabel('Alimento').selectOption({ label: 'Frango, peito, sem pele, cozido' });
    await page.getByLabel('Valor desejado (g/1.000 kcal)').fill('130');
    await page.getByText(/^Acrescentar [\d,]+ g de Frango, peito, sem pele, cozido/).waitFor();
    await noSeriousViolations();
    await shot('menu-results-finetune-pt');
    await page.getByRole('button', { name: 'Aplicar no cardápio' }).click();
    await page.getByText(/^Acrescentados [\d,]+ g de Frango, peito, sem pele, cozido\.$/).waitFor();
    assert.ok(Number((await chicken.inputValue()).replace(',', '.')) > 150);
    await page.getByRole('button', { name: 'Fechar' }).click();

    // Two rows chosen (the second with Ctrl) and adjusted with one food ranked by the engine.
    await row('zinco').locator('td').nth(3).click();
    await row('ferro').locator('td').nth(3).click({ modifiers: ['Control'] });
    await page.getByText('2 selecionados').waitFor();
    await page.getByRole('button', { name: 'Ajustar com um alimento' }).click();
    // Chicken and rice are poor in both: the engine's ranking may well have no food to offer.
    await page.locator('.pd-results-adjust li').first().or(page.getByText('Nenhum alimento do cardápio ajuda nesses nutrientes.')).waitFor();
    await page.getByRole('button', { name: 'Limpar seleção' }).click();
    await page.getByText('2 selecionados').waitFor({ state: 'detached' });
  }));

test('a kidney guideline suggestion taken with "Usar" survives the save and a reload; the quick evaluation leads to the table', () =>
  step('menu-results-disease', async () => {
    await row('fosforo').getByRole('button', { name: 'Usar', exact: true }).click();
    await row('fosforo').getByText('Meta da patologia em uso.').waitFor();
    await page.getByText('1 em uso.').waitFor();
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await page.getByText(/^Salvo às \d\d:\d\d$/).waitFor();
    const menu = await rest(`menus?id=eq.${menuId}&select=disease_applied`);
    assert.deepEqual(menu.data[0].disease_applied, ['fosforo']);
    await page.reload();
    await row('fosforo').getByText('Meta da patologia em uso.').waitFor();
    await page.locator('.pd-results-quick').getByRole('button', { name: 'Todos', exact: false }).click();
    await page.locator('tr[data-quick="zinco"]').click();
    await page.waitForFunction(() => {
      const box = document.querySelector('.pd-results-table tr[data-code="zinco"]')?.getBoundingClientRect();
      return box && box.top >= 0 && box.bottom <= window.innerHeight;
    });
    await noSeriousViolations();
    await shot('menu-results-quick-pt');
  }));

test('"Receituário" saves the menu and opens the new prescription with the items and the server\'s snapshot', () =>
  step('menu-results-prescription', async () => {
    const prescribe = page.getByRole('button', { name: 'Receituário' });
    assert.equal(await prescribe.isEnabled(), true);
    await prescribe.click();
    await page.waitForURL(new RegExp(`/prescricoes/[0-9a-f-]{36}\\?voltar=cardapio:${menuId}$`));
    const rxId = page.url().split('/').pop().split('?')[0];
    const stored = await rest(`prescriptions?id=eq.${rxId}&select=source_menu_id,single_formula,formula_dosage,diet_snapshot`);
    const [prescription] = stored.data;
    assert.equal(prescription.source_menu_id, menuId);
    assert.equal(prescription.single_formula, true);
    assert.equal(prescription.formula_dosage, 'Administrar 1 dose ao dia');
    assert.equal(prescription.diet_snapshot.v, 1);
    assert.ok(prescription.diet_snapshot.rows.length > 0);
    const items = await rest(`prescription_items?prescription_id=eq.${rxId}&select=name,quantity,unit,formula&order=position`);
    assert.ok(items.data.length > 0);
    assert.ok(items.data.every((item) => item.name.endsWith(' (elementar, manipulado)') && item.quantity > 0 && item.formula === 1), JSON.stringify(items.data));
    // The percentages typed before went with the save.
    const menu = await rest(`menus?id=eq.${menuId}&select=supplement_pcts`);
    assert.deepEqual(menu.data[0].supplement_pcts, { all: '20' });

    // The editor's way back leads to the menu.
    await page.getByRole('link', { name: '← Voltar ao cardápio' }).click();
    await page.waitForURL(new RegExp(`/pacientes/${rex.id}/cardapios/${menuId}$`));
    await page.getByRole('heading', { name: 'Nutrientes da dieta' }).waitFor();
    assert.equal(await page.getByLabel('% para todos').inputValue(), '20');
    await page.locator('.pd-results-earlier').getByRole('button', { name: /^Receituário \d\d\/\d\d\/\d{4} •$/ }).waitFor();
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Nutrientes de la dieta' }).waitFor();
      await page.getByRole('heading', { name: 'Nutrientes de la dieta' }).scrollIntoViewIfNeeded();
      await noSeriousViolations();
      await shot('menu-results-es');
    });
  }));

test('a protocol\'s panel: its targets go into the percentages, and its formulas become prescriptions', () =>
  step('menu-results-protocol', async () => {
    const patched = await rest(`menus?id=eq.${menuId}`, { method: 'PATCH', body: { protocol: 'hepato_inflamatoria' } });
    assert.equal(patched.status, 200, JSON.stringify(patched.data));
    await page.reload();
    const panel = page.locator('.pd-results-protocol');
    await panel.getByRole('heading', { name: /^Protocolo: / }).waitFor();
    await panel.getByText('% acima do mínimo da tabela de exigências (0% = o mínimo).').waitFor();
    // 300 mg/kg of zeolite for the 12 kg.
    await panel.getByText('Zeólita: 3.600 mg por dia (300 mg/kg × 12 kg).').waitFor();
    await panel.getByRole('button', { name: 'Usar as metas na suplementação' }).click();
    await page.getByText('Alterações não salvas').waitFor();
    assert.equal(await page.getByLabel('% para todos').inputValue(), '');
    await panel.scrollIntoViewIfNeeded();
    await noSeriousViolations();
    await shot('menu-results-protocol-pt');
    await panel.getByRole('button', { name: /^Criar (a prescrição do protocolo|as \d+ prescrições do protocolo)$/ }).click();
    await page.waitForURL(new RegExp(`/prescricoes/[0-9a-f-]{36}\\?voltar=cardapio:${menuId}$`));
    await page.getByRole('link', { name: '← Voltar ao cardápio' }).waitFor();
    const rxId = page.url().split('/').pop().split('?')[0];
    const stored = await rest(`prescriptions?id=eq.${rxId}&select=instructions,single_formula,dose_weight_kg,source_menu_id`);
    assert.match(stored.data[0].instructions, /^Protocolo: .+ \(.+\)\. Doses calculadas pela aula do Prof\. Velmo\.$/);
    assert.equal(stored.data[0].source_menu_id, menuId);
    const items = await rest(`prescription_items?prescription_id=eq.${rxId}&select=name,formula`);
    assert.ok(items.data.length > 0 && items.data.every((item) => item.formula === 1), JSON.stringify(items.data));
    const menu = await rest(`menus?id=eq.${menuId}&select=supplement_pcts`);
    assert.ok(menu.data[0].supplement_pcts?.nutrients, JSON.stringify(menu.data[0].supplement_pcts));
    assert.equal(menu.data[0].supplement_pcts.all, undefined);
  }));
