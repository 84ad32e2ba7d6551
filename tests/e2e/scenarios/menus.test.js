// The menu editor in a real browser against a real server: a new menu from the patient page, two
// base foods at 100 g, Easy to the target, the save surviving a reload, and a duplicate.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { join } from 'node:path';
import { root } from '../../support/server.js';
import { clinicScenario } from '../scenario.js';

const email = 'cardapios.e2e@clinica.com.br';
let server;
let page;
let rest;
let rex;

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Cardápios',
  folder: 'menus',
  // The base foods come with the reference data.
  server: { args: [`--seed-dir=${join(root, 'server/seed')}`] },
  ready: async (ready) => {
    ({ server, page, rest } = ready);
    rex = await insert('patients', { name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto' });
    await insert('patient_weights', { patient_id: rex.id, measured_on: '2026-12-01', weight_kg: 12 });
  },
});
const { step, shot, noSeriousViolations, insert, inSpanish } = scene;

const startsWith = (text) => new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`);
const itemRow = (name) => page.locator('.pd-menu-items tbody tr', { has: page.getByText(name, { exact: true }) });

async function pick(query, name) {
  await page.getByLabel('Adicionar alimento').fill(query);
  // Each found food reads its name, then its kind and table (and, after a pause, P·G·C in 100 g).
  await page.locator('.pd-menu-found').getByRole('button', { name: startsWith(name) }).click();
  // The new item comes on top at "0", focused and selected: typing replaces it.
  await page.locator('.pd-menu-items tbody tr').first().filter({ has: page.getByText(name, { exact: true }) }).locator('input[value="0"]:focus').waitFor();
  await page.keyboard.type('100');
  await itemRow(name).locator('input').and(page.locator('[value="100"]')).waitFor();
}

test('a new menu: two foods at 100 g, Easy to the target, saved and read back, then duplicated', () =>
  step('menus-new', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}`);
    await page.getByText('Nenhum cardápio ainda.').waitFor();
    await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent === 'Novo cardápio' && !b.disabled));
    await page.getByRole('button', { name: 'Novo cardápio' }).click();
    await page.getByRole('heading', { name: 'Cardápio 1' }).waitFor();
    const menuId = page.url().split('/cardapios/')[1];
    // The clinic's standard table, FEDIAF 2025 unless changed, for the patient's stage.
    const profile = await page.getByLabel('Exigências nutricionais').evaluate((select) => select.selectedOptions[0].textContent);
    assert.match(profile, /^FEDIAF 2025 · Cão adulto/);
    await page.getByText(/^Conta da NEM: \S+ × 12 kg\^0,75 = \d+ kcal\/dia\.$/).waitFor();

    await pick('arroz integral cozido', 'Arroz, integral, cozido');
    await pick('frango peito sem pele cozido', 'Frango, peito, sem pele, cozido');
    await itemRow('Arroz, integral, cozido').locator('.pd-menu-kcal', { hasText: /^123$/ }).waitFor();
    await itemRow('Frango, peito, sem pele, cozido').locator('.pd-menu-kcal', { hasText: /^155$/ }).waitFor();
    await page.getByText('Alterações não salvas').waitFor();

    await page.getByRole('button', { name: 'Easy' }).click();
    await page.getByText('kcal · igual à meta ✓').waitFor();
    // 60 ml per kg of the 12 kg, less the water the day's portion brings.
    await page.getByText(/^720 ml\/dia · a porção do dia traz \d+ ml$/).waitFor();
    await page.getByText(/^Oferecer \d+ ml de água por dia$/).waitFor();
    await noSeriousViolations();
    await shot('menu-editor-pt');
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await page.getByText(/^Salvo às \d\d:\d\d$/).waitFor();

    const items = await rest(`menu_items?menu_id=eq.${menuId}&select=position,grams&order=position`);
    assert.equal(items.data.length, 2);
    assert.ok(items.data.every((item) => item.grams > 0 && item.grams !== 100), JSON.stringify(items.data));
    await page.reload();
    await page.getByRole('heading', { name: 'Cardápio 1' }).waitFor();
    await page.getByText('kcal · igual à meta ✓').waitFor();

    await inSpanish(async () => {
      await page.getByText('kcal · igual a la meta ✓').waitFor();
      await shot('menu-editor-es');
    });

    await page.getByRole('button', { name: 'Duplicar' }).click();
    await page.getByRole('heading', { name: 'Cardápio 1 (cópia)' }).waitFor();
    // Two menus now: the switcher offers the other.
    await page.getByLabel('Outros cardápios do paciente').locator('option', { hasText: /^Cardápio 1$/ }).waitFor({ state: 'attached' });
    assert.notEqual(page.url().split('/cardapios/')[1], menuId);
    await page.getByText('kcal · igual à meta ✓').waitFor();
    const copies = await rest(`menus?patient_id=eq.${rex.id}&select=name,copied_from_menu_id&order=created_at`);
    assert.deepEqual(copies.data, [
      { name: 'Cardápio 1', copied_from_menu_id: null },
      { name: 'Cardápio 1 (cópia)', copied_from_menu_id: menuId },
    ]);
  }));

test('the copy in %: half and half to the target, then rounded as printed', () =>
  step('menus-percent', async () => {
    await page.getByRole('button', { name: '%', exact: true }).click();
    await page.getByText('Total: 100% ✓').waitFor();
    await page.getByLabel('Receita (%) de Arroz, integral, cozido').fill('60');
    await page.getByText('Total: 110% · passou 10%').waitFor();
    await page.getByLabel('Receita (%) de Arroz, integral, cozido').fill('50');
    await page.getByLabel('Receita (%) de Frango, peito, sem pele, cozido').fill('50');
    await page.getByRole('button', { name: 'Calcular as gramas' }).click();
    await page.getByText(/^Gramas calculadas: as porcentagens foram mantidas e o cardápio bate 613 kcal por dia/).waitFor();
    const rice = Number((await page.getByLabel('Receita (g) de Arroz, integral, cozido').inputValue()).replace(',', '.'));
    const chicken = Number((await page.getByLabel('Receita (g) de Frango, peito, sem pele, cozido').inputValue()).replace(',', '.'));
    assert.ok(Math.abs(rice - chicken) < 0.02, `${rice} ${chicken}`);
    await page.getByRole('button', { name: 'Arredondar' }).click();
    await page.getByText(/^Quantidades arredondadas: a receita é a porção do dia/).waitFor();
    assert.match(await page.getByLabel('Receita (g) de Arroz, integral, cozido').inputValue(), /^\d+$/);
    await noSeriousViolations();
    await shot('menu-rounded-pt');
    await page.getByRole('button', { name: 'Receita de 1 kg' }).click();
    await page.getByText('Receita ajustada para 1.000 g no total, nas mesmas proporções.').waitFor();
    assert.equal(await page.getByLabel('Receita (g) de Arroz, integral, cozido').inputValue(), '500');
  }));

test('saved as a template, the menu starts another patient\'s menu', () =>
  step('menus-template', async () => {
    await page.getByRole('button', { name: 'Salvar como modelo' }).click();
    await page.getByRole('textbox', { name: 'Nome do modelo (ex.: Renal fase 1 com frango)' }).fill('Frango com arroz');
    await page.getByRole('button', { name: 'Salvar modelo' }).click();
    await page.getByText('Modelo "Frango com arroz" salvo. Ele aparece em "Novo cardápio" de qualquer paciente.').waitFor();
    const thor = await insert('patients', { name: 'Thor', species: 'cao', life_stage: 'adulto' });
    await insert('patient_weights', { patient_id: thor.id, measured_on: '2026-12-01', weight_kg: 20 });
    await page.goto(`${server.url}/#/pacientes/${thor.id}`);
    await page.getByLabel('Modelo do novo cardápio').selectOption({ label: 'Frango com arroz (2 alimentos)' });
    await page.getByText('Começar de um cardápio modelo').scrollIntoViewIfNeeded();
    await noSeriousViolations();
    await shot('patient-card-pt');
    await inSpanish(async () => {
      await page.getByText('Empezar con un menú modelo').scrollIntoViewIfNeeded();
      await shot('patient-card-es');
    });
    await page.getByLabel('Modelo do novo cardápio').selectOption({ label: 'Frango com arroz (2 alimentos)' });
    await page.getByRole('button', { name: 'Criar a partir do modelo' }).click();
    await page.getByRole('heading', { name: 'Frango com arroz' }).waitFor();
    await itemRow('Arroz, integral, cozido').waitFor();
    await itemRow('Frango, peito, sem pele, cozido').waitFor();
    const made = await rest(`menus?patient_id=eq.${thor.id}&select=name,copied_from_menu_id,target_kcal`);
    assert.equal(made.data.length, 1);
    assert.ok(made.data[0].copied_from_menu_id && made.data[0].target_kcal > 0, JSON.stringify(made.data));
  }));

test('parameters, prices, sorting and the day portion are kept with the menu', () =>
  step('menus-parameters', async () => {
    // Thor's menu made from the template is open.
    const menuId = page.url().split('/cardapios/')[1];
    // A goal weight of this menu only: the target follows it.
    await page.getByText('Ideal (não informado)').waitFor();
    await page.getByLabel('Outro (peso-meta)').check();
    await page.getByLabel('Peso-meta (kg)').fill('18');
    await page.getByText(/^Conta da NEM: 95 × 18 kg\^0,75 = \d+ kcal\/dia\.$/).waitFor();
    await page.getByLabel('Distribuição calórica alvo').selectOption({ label: 'Personalizada (eu informo)' });
    await page.getByLabel('Proteína mín.').fill('25');
    await page.getByText(/^Distribuição calórica da dieta Proteína ≥ 25 %$/).waitFor();
    await page.getByLabel('Número de dias').fill('14');
    await page.getByLabel('Refeições por dia').selectOption('3');
    await page.getByLabel('Fatores de Atwater').selectOption('modificado');
    await page.getByLabel('Cálculo da água').selectOption('kcal');
    await page.getByLabel('ml de água por kcal da dieta').fill('1,5');
    await page.getByLabel('Orientações ao tutor').fill('Dividir em três refeições.');

    await page.getByLabel('Preços (R$ por 100 g)').check();
    await page.getByLabel('R$/100 g de Arroz, integral, cozido').fill('2,50');
    await page.getByText(/^Custo: R\$ [\d,]+ por dia · R\$ [\d.,]+ para 14 dias$/).waitFor();
    // Names A→Z first, then the other way round.
    const firstFood = () => page.locator('.pd-menu-items tbody tr').first().getAttribute('data-food');
    await page.getByRole('button', { name: /^Alimento/ }).click();
    assert.equal(await firstFood(), 'Arroz, integral, cozido');
    await page.getByRole('button', { name: /^Alimento/ }).click();
    assert.equal(await firstFood(), 'Frango, peito, sem pele, cozido');
    await page.getByLabel('Lista compacta').check();
    await noSeriousViolations();
    await shot('menu-parameters-pt');
    await page.getByLabel('Lista compacta').uncheck();

    await page.getByRole('button', { name: /^Porção diária/ }).click();
    await page.getByRole('textbox', { name: 'Porção diária' }).fill('300');
    await page.getByRole('button', { name: 'OK' }).click();
    await page.getByText(/^Porção fixa de 300 g por dia \(\d+ kcal\)\. A meta continua \d+ kcal\.$/).waitFor();
    await page.getByRole('columnheader', { name: 'Por dia (porção fixa)' }).waitFor();
    // The panel says what the fixed portion gives and offers the recipe as the day.
    await page.getByText('Porção fixa:').scrollIntoViewIfNeeded();
    await page.getByRole('button', { name: /^Usar a receita \([\d.]+ g\) como porção do dia$/ }).waitFor();
    await noSeriousViolations();
    await shot('menu-portion-pt');
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await page.getByText(/^Salvo às \d\d:\d\d$/).waitFor();

    const saved = await rest(`menus?id=eq.${menuId}&select=days,meals_per_day,atwater,custom_distribution,water_ml_per_kcal,portion_grams,notes,weight_basis,weight_used_kg`);
    assert.deepEqual(saved.data[0], {
      days: 14, meals_per_day: 3, atwater: 'modificado', custom_distribution: { proteina: { min: 25 } },
      water_ml_per_kcal: 1.5, portion_grams: 300, notes: 'Dividir em três refeições.', weight_basis: 'meta', weight_used_kg: 18,
    });
    const prices = await rest(`menu_items?menu_id=eq.${menuId}&select=price_per_100g&order=position`);
    assert.deepEqual(prices.data.map((item) => item.price_per_100g), [null, 2.5]);
    // Read back: the price column shows by itself, the custom rows keep their bound.
    await page.reload();
    await page.getByLabel('R$/100 g de Arroz, integral, cozido').and(page.locator('[value="2,50"]')).waitFor();
    assert.equal(await page.getByLabel('Proteína mín.').inputValue(), '25');
    await inSpanish(async () => {
      await page.getByText(/^Distribución calórica de la dieta Proteína ≥ 25 %$/).waitFor();
      await page.getByRole('columnheader', { name: 'Por día (porción fija)' }).waitFor();
      await shot('menu-parameters-es');
    });
  }));

test('the clinic page lists the templates and the standard requirement table', () =>
  step('menus-clinic', async () => {
    await page.goto(`${server.url}/#/clinica`);
    const card = page.locator('section', { has: page.getByRole('heading', { name: 'Modelos de cardápio' }) });
    await card.getByRole('button', { name: 'Frango com arroz', exact: true }).click();
    await card.getByText('As quantidades são as do cardápio de origem; no paciente, ajuste com o Easy para a meta de energia dele.').waitFor();
    await card.getByRole('cell', { name: 'Arroz, integral, cozido' }).waitFor();
    assert.equal(await page.getByLabel('Tabela de exigências padrão').inputValue(), 'FEDIAF 2025');
    await card.scrollIntoViewIfNeeded();
    await noSeriousViolations();
    await shot('clinic-templates-pt');
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Plantillas de menú' }).scrollIntoViewIfNeeded();
      await shot('clinic-templates-es');
    });
    // "Usar em um paciente" opens the patient page with the template chosen.
    await card.getByRole('button', { name: 'Usar em um paciente' }).click();
    await page.getByRole('dialog').getByRole('button', { name: /^Rex/ }).click();
    const chosen = await page.getByLabel('Modelo do novo cardápio').evaluate((select) => select.selectedOptions[0].textContent);
    assert.equal(chosen, 'Frango com arroz (2 alimentos)');
    await page.getByText('Alimentos deste modelo').waitFor();
  }));

test('a food in the patient\'s restrictions asks before it is added', () =>
  step('menus-restriction', async () => {
    const bob = await insert('patients', { name: 'Bob', species: 'cao', life_stage: 'adulto', food_restrictions: ['frango'] });
    const menu = await insert('menus', { patient_id: bob.id, name: 'Sem frango' });
    await page.goto(`${server.url}/#/pacientes/${bob.id}/cardapios/${menu.id}`);
    await page.getByText('Atenção: restrição alimentar de Bob').waitFor();
    await page.getByText('Não pode comer: frango').waitFor();
    await page.getByLabel('Adicionar alimento').fill('frango peito sem pele cozido');
    const option = page.locator('.pd-menu-found').getByRole('button', { name: startsWith('Frango, peito, sem pele, cozido · Restrito') });
    await option.waitFor();
    const asked = new Promise((resolve) => page.once('dialog', (dialog) => { resolve(dialog.message()); void dialog.dismiss(); }));
    await option.click();
    assert.equal(await asked, 'Frango, peito, sem pele, cozido está nas restrições alimentares de Bob (frango). Adicionar mesmo assim?');
    await page.getByText('Busque e adicione os alimentos acima.').waitFor();
    assert.equal(await page.locator('.pd-menu-items tbody tr').count(), 0);
  }));

test('a menu of another patient is refused with its message', () =>
  step('menus-other-patient', async () => {
    const other = await insert('patients', { name: 'Mel', species: 'gato', life_stage: 'adulto' });
    const menus = await rest(`menus?patient_id=eq.${rex.id}&select=id&limit=1`);
    await page.goto(`${server.url}/#/pacientes/${other.id}/cardapios/${menus.data[0].id}`);
    await page.getByText('Este cardápio não pertence a este paciente.').waitFor();
    await page.getByRole('button', { name: '← Voltar ao paciente' }).waitFor();
  }));
