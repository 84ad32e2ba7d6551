// create_menu_prescriptions: prescriptions made from a saved menu (or a plan) with their items in
// one transaction; the diet snapshot is the engine's own computation from the stored rows,
// whatever the caller sends; writers of the menu's clinic only.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { root } from '../../support/server.js';
import { signedInUser, startTestServer } from '../support.js';

const password = 'Lua1999cao';
const run = promisify(execFile);
let server, vet, aux, rival;
let clinicA, rex, menu, foods, plan;

async function ok(promise) {
  const { data, error } = await promise;
  assert.equal(error, null, error?.message);
  return data;
}

// One engine operation through the command-line build of the same library the server links.
async function engine(operation, input) {
  const child = run(process.env.PRADELO_ENGINE_BINARY ?? join(root, 'build/bin/pradelo-engine'), [operation]);
  child.child.stdin.end(JSON.stringify(input));
  return JSON.parse((await child).stdout);
}

const create = (who, args) => who.rpc('create_menu_prescriptions', args);
const gapsPrescription = (items) => ({
  single_formula: true,
  formulas: [{ route: 'oral', vehicle: 'Cápsulas', qsp: '30 doses', dosage: 'Administrar 1 dose ao dia' }],
  formula_dosage: 'Administrar 1 dose ao dia',
  formula_route: 'oral',
  items,
});
const zinc = { name: 'Zinco (elementar, manipulado)', quantity: '12,5', unit: 'mg', formula: 1, code: 'zinco' };

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'rx-menu@a.test', password);
  rival = await signedInUser(server, 'rx-menu@b.test', password);
  clinicA = await ok(vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null }));
  await ok(rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null }));
  await ok(vet.from('clinic_invites').insert({ clinic_id: clinicA, email: 'rx-aux@a.test', role: 'auxiliar' }));
  aux = await signedInUser(server, 'rx-aux@a.test', password);
  await ok(aux.rpc('accept_invites'));
  rex = await ok(vet.from('patients').insert({ clinic_id: clinicA, name: 'Rex', species: 'cao', diseases: ['cao_drc_1'] }).select().single());
  const values = [
    { proteina: 25, gordura_total: 8, fosforo: 220, calcio: 15, zinco: 2, sodio: 70 },
    { carboidrato: 28, proteina: 2.5, fosforo: 40, calcio: 10, sodio: 1 },
  ];
  foods = [];
  for (const [at, food] of values.entries()) {
    foods.push((await ok(vet.rpc('save_food', { p_id: randomUUID(), p_base: false, p_food: { clinic_id: clinicA, name: `Alimento ${at}` }, p_values: food }))).id);
  }
  const profile = await ok(vet.from('requirement_profiles').insert({ id: randomUUID(), clinic_id: clinicA, name: 'Teste', species: 'cao', life_stage: 'adulto' }).select().single());
  await ok(vet.from('requirement_values').insert([
    { profile_id: profile.id, nutrient_code: 'fosforo', min_per_1000kcal: 750, max_per_1000kcal: 4000 },
    { profile_id: profile.id, nutrient_code: 'calcio', min_per_1000kcal: 1000, max_per_1000kcal: 6250 },
    { profile_id: profile.id, nutrient_code: 'zinco', min_per_1000kcal: 18 },
    { profile_id: profile.id, nutrient_code: 'sodio', min_per_1000kcal: 200 },
  ]));
  menu = await ok(vet.from('menus').insert({
    id: randomUUID(), clinic_id: clinicA, patient_id: rex.id, name: 'Cardápio', atwater: 'modificado', target_kcal: 900,
    requirement_profile_id: profile.id, disease_applied: ['fosforo'],
  }).select().single());
  await ok(vet.rpc('save_menu_items', { p_menu_id: menu.id, p_items: [{ food_id: foods[0], grams: 200 }, { food_id: foods[1], grams: 150 }] }));
  plan = await ok(vet.from('food_plans').insert({ id: randomUUID(), clinic_id: clinicA, patient_id: rex.id, name: 'Plano' }).select().single());
});
after(async () => { await server?.stop(); });

// What the editor's chain gives for the stored menu: compose, the patient's diseases with the
// accepted suggestion, evaluate, and the daily table at the target.
async function expectedRows(prescribed) {
  const stored = await ok(vet.from('food_nutrients').select('food_id, nutrient_code, amount_per_100g').in('food_id', foods));
  const foodMap = Object.fromEntries(foods.map((id) => [id, { id, per100g: {} }]));
  for (const row of stored) foodMap[row.food_id].per100g[row.nutrient_code] = row.amount_per_100g;
  const patient = { id: rex.id, species: 'cao', lifeStage: 'adulto' };
  const composition = await engine('compose', {
    patient, menu: { id: menu.id, patientId: rex.id, items: [{ foodId: foods[0], grams: 200 }, { foodId: foods[1], grams: 150 }] },
    foods: foodMap, options: { atwater: 'modificado' },
  });
  const rows = await ok(vet.from('requirement_values').select('nutrient_code, min_per_1000kcal, max_per_1000kcal').eq('profile_id', menu.requirement_profile_id).order('nutrient_code'));
  const profile = { id: menu.requirement_profile_id, name: 'Teste', per1000kcal: rows.map((r) => ({ code: r.nutrient_code, ...(r.min_per_1000kcal !== null ? { min: r.min_per_1000kcal } : {}), ...(r.max_per_1000kcal !== null ? { max: r.max_per_1000kcal } : {}) })) };
  const applied = await engine('applyDiseases', { patientId: rex.id, species: 'cao', profile, diseaseCodes: ['cao_drc_1'], acceptedCodes: ['fosforo'] });
  const evaluation = await engine('evaluate', { composition, profile: applied.profile });
  const table = await engine('dailyNutrientTable', { evaluation, composition, dayKcal: 900 });
  return table.rows
    .filter((row) => row.maxPerDay != null || prescribed.includes(row.code))
    .map((row) => ({ code: row.code, name: row.name, unit: row.unit, diet: row.menuPerDay ?? null, max: row.maxPerDay ?? null }));
}

const close = (actual, expected) => {
  assert.equal(actual.length, expected.length);
  for (const [at, row] of expected.entries()) {
    const got = actual[at];
    assert.deepEqual({ ...got, diet: null, max: null }, { ...row, diet: null, max: null });
    for (const key of ['diet', 'max']) {
      if (row[key] === null) assert.equal(got[key], null, `${row.code}.${key}`);
      else assert.ok(Math.abs(got[key] - row[key]) < 1e-9 * Math.max(1, Math.abs(row[key])), `${row.code}.${key}: ${got[key]} ≠ ${row[key]}`);
    }
  }
};

describe('create_menu_prescriptions', () => {
  test('from a menu: the server\'s snapshot (not the one sent), the link to the menu, today, and the items', async () => {
    const forged = { v: 1, menuId: menu.id, rows: [{ code: 'fosforo', name: 'Fósforo', unit: 'mg', diet: 0, max: 99999 }] };
    const answer = await ok(create(vet, {
      p_menu_id: menu.id,
      p_prescriptions: [{ ...gapsPrescription([zinc]), diet_snapshot: forged, source_menu_id: randomUUID() }],
    }));
    assert.equal(answer.ids.length, 1);
    const row = await ok(vet.from('prescriptions').select('patient_id, issued_on, single_formula, formula_dosage, source_menu_id, diet_snapshot, prescribed_by').eq('id', answer.ids[0]).single());
    assert.equal(row.patient_id, rex.id);
    assert.equal(row.source_menu_id, menu.id);
    assert.equal(row.single_formula, true);
    assert.equal(row.formula_dosage, 'Administrar 1 dose ao dia');
    assert.match(row.issued_on, /^\d{4}-\d{2}-\d{2}/);
    assert.equal(row.diet_snapshot.v, 1);
    assert.equal(row.diet_snapshot.menuId, menu.id);
    close(row.diet_snapshot.rows, await expectedRows(['zinco']));
    // The accepted kidney suggestion caps phosphorus at 800 mg/1000 kcal: 720 mg at 900 kcal.
    assert.ok(Math.abs(row.diet_snapshot.rows.find((r) => r.code === 'fosforo').max - 720) < 1e-9);
    const items = await ok(vet.from('prescription_items').select('position, name, quantity, unit, formula').eq('prescription_id', answer.ids[0]));
    assert.deepEqual(items, [{ position: 0, name: 'Zinco (elementar, manipulado)', quantity: 12.5, unit: 'mg', formula: 1 }]);
  });

  test('a protocol\'s several prescriptions land together; a bad item in any of them writes none', async () => {
    const before = (await ok(vet.from('prescriptions').select('id').eq('patient_id', rex.id))).length;
    const made = await ok(create(vet, { p_menu_id: menu.id, p_prescriptions: [gapsPrescription([zinc]), gapsPrescription([{ name: 'Ômega 3', quantity: 500, unit: 'mg', formula: 1 }])] }));
    assert.equal(made.ids.length, 2);
    const cases = [
      ['negative quantity', [gapsPrescription([zinc]), gapsPrescription([{ name: 'X', quantity: -1, formula: 1 }])], /Item 1 da prescrição: a quantidade não pode ser negativa/],
      ['formula without its dosage', [{ ...gapsPrescription([zinc]), formulas: [{ route: 'oral' }], formula_dosage: null }], /./],
      ['no prescription at all', [], /Nenhuma prescrição/],
    ];
    for (const [label, list, message] of cases) {
      const { error } = await create(vet, { p_menu_id: menu.id, p_prescriptions: list });
      assert.ok(error, label);
      assert.match(error.message, message, label);
    }
    assert.equal((await ok(vet.from('prescriptions').select('id').eq('patient_id', rex.id))).length, before + 2);
  });

  test('from a plan: the plan\'s patient, neither snapshot nor menu', async () => {
    const answer = await ok(create(vet, { p_plan_id: plan.id, p_prescriptions: [gapsPrescription([zinc])] }));
    const row = await ok(vet.from('prescriptions').select('patient_id, source_menu_id, diet_snapshot').eq('id', answer.ids[0]).single());
    assert.deepEqual(row, { patient_id: rex.id, source_menu_id: null, diet_snapshot: null });
  });

  test('a template has no patient; a menu cannot name another clinic\'s patient', async () => {
    const template = await ok(vet.from('menus').insert({ id: randomUUID(), clinic_id: clinicA, name: 'Modelo', is_template: true }).select().single());
    const { error } = await create(vet, { p_menu_id: template.id, p_prescriptions: [gapsPrescription([zinc])] });
    assert.match(error?.message ?? '', /Um modelo não tem paciente/);
    const foreign = await ok(rival.from('patients').insert({ clinic_id: (await ok(rival.from('clinics').select('id').single())).id, name: 'Bidu', species: 'cao' }).select().single());
    // The table service already keeps a menu to its clinic's patients; the procedure checks it again.
    const { error: refused } = await vet.from('menus').insert({ id: randomUUID(), clinic_id: clinicA, patient_id: foreign.id, name: 'Estranho' });
    assert.ok(refused);
  });

  test('refused: an auxiliary, another clinic, no origin or both', async () => {
    const cases = [
      ['auxiliar', aux, { p_menu_id: menu.id }, /Sem permissão/],
      ['another clinic', rival, { p_menu_id: menu.id }, /Cardápio não encontrado/],
      ['another clinic\'s plan', rival, { p_plan_id: plan.id }, /Plano não encontrado/],
      ['no origin', vet, {}, /cardápio ou o plano/],
      ['both origins', vet, { p_menu_id: menu.id, p_plan_id: plan.id }, /cardápio ou o plano/],
    ];
    const before = (await ok(vet.from('prescriptions').select('id'))).length;
    for (const [label, who, origin, message] of cases) {
      const { error } = await create(who, { ...origin, p_prescriptions: [gapsPrescription([zinc])] });
      assert.ok(error, label);
      assert.match(error.message, message, label);
    }
    assert.equal((await ok(vet.from('prescriptions').select('id'))).length, before);
  });
});
