// Menus on the server: the item list replaced in one call (and replayed safely), the checks
// on who writes and which foods, copies in one transaction (another clinic's template loses its
// pathology, origin and prices), clinic products composed from the saved recipe, and the
// deletion and sharing of templates.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { root } from '../../support/server.js';
import { client, sleep, startTestServer, signedInUser, totp } from '../support.js';

const password = 'Lua1999cao';
let server;
let vet;
let helper;
let rival;
let operator;
let clinicA;
let clinicB;
let rex;
let foodA;
let foodB;
let rivalFood;

function operatorCommand(...args) {
  const binary = process.env.PRADELO_SERVER_BINARY ?? join(root, 'build/bin/pradelo-server');
  return execFileSync(binary, [...args, `--data-dir=${server.dataDir}`, ...(server.database ? [`--database=${server.database}`] : [])], { encoding: 'utf8' });
}

async function ok(promise) {
  const { data, error } = await promise;
  assert.equal(error, null, error?.message);
  return data;
}

async function clinicFood(who, clinic, name, values) {
  return (await ok(who.rpc('save_food', { p_id: randomUUID(), p_base: false, p_food: { clinic_id: clinic, name }, p_values: values }))).id;
}

const newMenu = (who, row) => ok(who.from('menus').insert({ id: randomUUID(), ...row }).select().single());
const items = (who, menuId) =>
  ok(who.from('menu_items').select('position, food_id, grams, price_per_100g').eq('menu_id', menuId).order('position'));

before(async () => {
  server = await startTestServer({ PRADELO_DB_SYNC: 'normal' });
  vet = await signedInUser(server, 'cardapios@a.test', password);
  rival = await signedInUser(server, 'cardapios@b.test', password);
  operator = await signedInUser(server, 'operacao@pradelo.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null })).data;
  clinicB = (await rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null })).data;
  await ok(vet.from('clinic_invites').insert({ clinic_id: clinicA, email: 'auxiliar@a.test', role: 'auxiliar' }));
  helper = await signedInUser(server, 'auxiliar@a.test', password);
  await ok(helper.rpc('accept_invites'));
  rex = await ok(vet.from('patients').insert({ clinic_id: clinicA, name: 'Rex', species: 'cao' }).select().single());
  foodA = await clinicFood(vet, clinicA, 'Frango da clínica', { proteina: 20, gordura_total: 10 });
  foodB = await clinicFood(vet, clinicA, 'Arroz da clínica', { carboidrato: 50, calcio: 0.01 });
  rivalFood = await clinicFood(rival, clinicB, 'Carne da outra clínica', { proteina: 30 });
  assert.match(operatorCommand('platform-admin', 'add', 'operacao@pradelo.test'), /administra a plataforma/);
});
after(async () => { await server?.stop(); });

test('save_menu_items replaces and numbers the items, a replay leaves the same rows, and the menu is touched', async () => {
  const menu = await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Cardápio 1' });
  const list = [{ food_id: foodA, grams: 120.5, price_per_100g: 2.5 }, { food_id: foodB, grams: 0, price_per_100g: null }];
  await sleep(5);
  assert.equal(await ok(vet.rpc('save_menu_items', { p_menu_id: menu.id, p_items: list })), 2);
  const expected = [
    { position: 0, food_id: foodA, grams: 120.5, price_per_100g: 2.5 },
    { position: 1, food_id: foodB, grams: 0, price_per_100g: null },
  ];
  assert.deepEqual(await items(vet, menu.id), expected);
  const touched = (await ok(vet.from('menus').select('updated_at').eq('id', menu.id).single())).updated_at;
  assert.ok(touched > menu.updated_at, `${touched} after ${menu.updated_at}`);
  assert.equal(await ok(vet.rpc('save_menu_items', { p_menu_id: menu.id, p_items: list })), 2);
  assert.deepEqual(await items(vet, menu.id), expected);
  assert.equal(await ok(vet.rpc('save_menu_items', { p_menu_id: menu.id, p_items: [list[1]] })), 1);
  assert.deepEqual(await items(vet, menu.id), [{ ...expected[1], position: 0 }]);
  // Items are written only through the procedure.
  const direct = await vet.from('menu_items').insert({ menu_id: menu.id, clinic_id: clinicA, position: 5, food_id: foodA, grams: 1 });
  assert.notEqual(direct.error, null);
});

test('refused item lists write nothing', async () => {
  const menu = await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Cardápio recusas' });
  await ok(vet.rpc('save_menu_items', { p_menu_id: menu.id, p_items: [{ food_id: foodA, grams: 50 }] }));
  const many = Array.from({ length: 201 }, () => ({ food_id: foodA, grams: 1 }));
  const cases = [
    ['another clinic', rival, [{ food_id: rivalFood, grams: 1 }], 'P0002'],
    ['an assistant', helper, [{ food_id: foodA, grams: 1 }], '42501'],
    ['another clinic\'s food', vet, [{ food_id: rivalFood, grams: 1 }], '42501'],
    ['an unknown food', vet, [{ food_id: randomUUID(), grams: 1 }], '42501'],
    ['negative grams', vet, [{ food_id: foodA, grams: -1 }], '22003'],
    ['grams as text', vet, [{ food_id: foodA, grams: 'muito' }], '22023'],
    ['a negative price', vet, [{ food_id: foodA, grams: 1, price_per_100g: -0.5 }], '22003'],
    ['over 200 items', vet, many, '54000'],
  ];
  for (const [label, who, list, code] of cases) {
    const { error } = await who.rpc('save_menu_items', { p_menu_id: menu.id, p_items: list });
    assert.equal(error?.code, code, `${label}: ${error?.code} ${error?.message}`);
  }
  assert.deepEqual(await items(vet, menu.id), [{ position: 0, food_id: foodA, grams: 50, price_per_100g: null }]);
});

test('copy_menu of another clinic\'s shared template leaves its pathology, origin and prices behind; a replay returns the menu', async () => {
  const pathology = await ok(rival.from('pathologies').insert({ id: randomUUID(), clinic_id: clinicB, name: 'Renal B', species: ['cao'] }).select().single());
  operatorCommand('food-editor', 'add', 'operacao@pradelo.test');
  const baseFood = (await ok(operator.rpc('save_food', { p_id: randomUUID(), p_base: true, p_food: { name: 'Batata da base' }, p_values: { carboidrato: 15 } }))).id;
  await ok(operator.rpc('review_base_food', { p_food: baseFood, p_ok: true }));
  operatorCommand('food-editor', 'remove', 'operacao@pradelo.test');
  const template = await newMenu(rival, {
    clinic_id: clinicB, name: 'Modelo renal', is_template: true, pathology_id: pathology.id, meals_per_day: 3, notes: 'Dividir em 3', days: 7,
  });
  await ok(rival.rpc('save_menu_items', { p_menu_id: template.id, p_items: [{ food_id: baseFood, grams: 80, price_per_100g: 4 }] }));
  // Sharing is the platform's decision, and a template of clinic foods cannot be shared.
  assert.equal((await rival.rpc('admin_set_menu_shared', { p_menu: template.id, p_shared: true })).error?.code, '42501');
  const ownTemplate = await newMenu(vet, { clinic_id: clinicA, name: 'Modelo da clínica', is_template: true });
  await ok(vet.rpc('save_menu_items', { p_menu_id: ownTemplate.id, p_items: [{ food_id: foodA, grams: 10 }] }));
  assert.equal((await operator.rpc('admin_set_menu_shared', { p_menu: ownTemplate.id, p_shared: true })).error?.code, '22023');
  assert.equal(await ok(operator.rpc('admin_set_menu_shared', { p_menu: template.id, p_shared: true })), true);

  const id = randomUUID();
  const call = { p_new_id: id, p_source: template.id, p_patient: rex.id, p_name: null, p_kind: 'modelo', p_fields: { target_kcal: 700, weight_basis: 'atual' } };
  const made = await ok(vet.rpc('copy_menu', call));
  assert.deepEqual({ id: made.id, name: made.name, items: made.items, copied: made.copied_from_menu_id }, { id, name: 'Modelo renal', items: 1, copied: null });
  const row = await ok(vet.from('menus').select('clinic_id, patient_id, pathology_id, meals_per_day, notes, days, target_kcal, is_template').eq('id', id).single());
  assert.deepEqual(row, { clinic_id: clinicA, patient_id: rex.id, pathology_id: null, meals_per_day: 3, notes: 'Dividir em 3', days: 7, target_kcal: 700, is_template: false });
  assert.deepEqual(await items(vet, id), [{ position: 0, food_id: baseFood, grams: 80, price_per_100g: null }]);
  assert.equal((await ok(vet.rpc('copy_menu', call))).id, id);
  assert.equal((await ok(vet.from('menus').select('id').eq('patient_id', rex.id).eq('name', 'Modelo renal'))).length, 1);
  // Only the clinic's writers copy, and a private template of another clinic is not found.
  assert.equal((await helper.rpc('copy_menu', { ...call, p_new_id: randomUUID() })).error?.code, '42501');
  const hidden = await newMenu(rival, { clinic_id: clinicB, name: 'Modelo só da B', is_template: true });
  assert.equal((await vet.rpc('copy_menu', { ...call, p_new_id: randomUUID(), p_source: hidden.id })).error?.code, 'P0002');
});

test('a duplicate keeps its clinic\'s origin, prices and energy; saving as a template drops the patient', async () => {
  const source = await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Dieta', target_kcal: 650, energy_factor: 1.6, portion_grams: 300 });
  await ok(vet.rpc('save_menu_items', { p_menu_id: source.id, p_items: [{ food_id: foodA, grams: 100, price_per_100g: 3 }] }));
  const copy = await ok(vet.rpc('copy_menu', { p_new_id: randomUUID(), p_source: source.id, p_patient: rex.id, p_name: null, p_kind: 'copia', p_fields: {} }));
  assert.deepEqual([copy.name, copy.copied_from_menu_id, copy.items], ['Dieta (cópia)', source.id, 1]);
  const row = await ok(vet.from('menus').select('target_kcal, energy_factor, portion_grams').eq('id', copy.id).single());
  assert.deepEqual(row, { target_kcal: 650, energy_factor: 1.6, portion_grams: 300 });
  assert.deepEqual(await items(vet, copy.id), [{ position: 0, food_id: foodA, grams: 100, price_per_100g: 3 }]);
  const saved = await ok(vet.rpc('copy_menu', { p_new_id: randomUUID(), p_source: source.id, p_patient: null, p_name: 'Modelo dieta', p_kind: 'como_modelo', p_fields: {} }));
  assert.deepEqual([saved.patient_id, saved.is_template, saved.items], [null, true, 1]);
});

test('template_delete: the clinic\'s writers, and for a shared one the food editors', async () => {
  const own = await newMenu(vet, { clinic_id: clinicA, name: 'Modelo a excluir', is_template: true });
  const patientMenu = await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Não é modelo' });
  assert.equal((await helper.rpc('template_delete', { p_menu: own.id })).error?.code, '42501');
  assert.equal((await rival.rpc('template_delete', { p_menu: own.id })).error?.code, 'P0002');
  assert.equal((await vet.rpc('template_delete', { p_menu: patientMenu.id })).error?.code, '22023');
  assert.equal(await ok(vet.rpc('template_delete', { p_menu: own.id })), true);
  assert.deepEqual(await ok(vet.from('menus').select('id').eq('id', own.id)), []);

  const shared = await newMenu(rival, { clinic_id: clinicB, name: 'Modelo do Pradelo', is_template: true });
  await ok(operator.rpc('admin_set_menu_shared', { p_menu: shared.id, p_shared: true }));
  assert.equal((await vet.rpc('template_delete', { p_menu: shared.id })).error?.code, '42501');
  operatorCommand('food-editor', 'add', 'cardapios@a.test');
  assert.equal(await ok(vet.rpc('template_delete', { p_menu: shared.id })), true);
  operatorCommand('food-editor', 'remove', 'cardapios@a.test');
});

test('admin_set_menu_shared: platform operators only, with their second factor once enrolled', async () => {
  const template = await newMenu(vet, { clinic_id: clinicA, name: 'Modelo para todos', is_template: true });
  assert.equal((await vet.rpc('admin_set_menu_shared', { p_menu: template.id, p_shared: true })).error?.code, '42501');
  assert.equal(await ok(operator.rpc('admin_set_menu_shared', { p_menu: template.id, p_shared: true })), true);
  assert.equal((await ok(rival.from('menus').select('name').eq('id', template.id))).length, 1);
  assert.equal(await ok(operator.rpc('admin_set_menu_shared', { p_menu: template.id, p_shared: false })), false);
  assert.equal((await ok(rival.from('menus').select('name').eq('id', template.id))).length, 0);

  // Once an operator enrolled a second factor, a session without it is refused.
  const guarded = await signedInUser(server, 'operacao2@pradelo.test', password);
  operatorCommand('platform-admin', 'add', 'operacao2@pradelo.test');
  const { id: factorId, totp: { secret } } = (await guarded.auth.mfa.enroll({ factorType: 'totp' })).data;
  await ok(guarded.auth.mfa.challengeAndVerify({ factorId, code: totp(secret) }));
  const plain = client(server);
  await ok(plain.auth.signInWithPassword({ email: 'operacao2@pradelo.test', password }));
  assert.equal((await plain.rpc('admin_set_menu_shared', { p_menu: template.id, p_shared: true })).error?.code, '42501');
  assert.equal(await ok(guarded.rpc('admin_set_menu_shared', { p_menu: template.id, p_shared: true })), true);
});

test('create_commercial_product composes the saved recipe on the server, whatever values are sent', async () => {
  const menu = await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Receita congelada', atwater: 'padrao' });
  const empty = await vet.rpc('create_commercial_product', { p_menu_id: menu.id, p_name: 'Vazio', p_nutrients: {} });
  assert.equal(empty.error?.code, '22023');
  await ok(vet.rpc('save_menu_items', { p_menu_id: menu.id, p_items: [{ food_id: foodA, grams: 100 }, { food_id: foodB, grams: 100 }] }));
  assert.equal((await helper.rpc('create_commercial_product', { p_menu_id: menu.id, p_name: 'X', p_nutrients: {} })).error?.code, '42501');
  const product = await ok(vet.rpc('create_commercial_product', { p_menu_id: menu.id, p_name: 'Frango com arroz congelado', p_nutrients: { proteina: 99 } }));
  // 200 g: 20 g protein, 10 g fat, 50 g carbohydrate; 4/9/4 kcal per gram = 370 kcal.
  const food = await ok(vet.from('foods').select('name, kind, clinic_id, species, product_menu_id').eq('id', product.id).single());
  assert.deepEqual(food, { name: 'Frango com arroz congelado', kind: 'racao', clinic_id: clinicA, species: 'cao', product_menu_id: menu.id });
  const values = await ok(vet.from('food_nutrients').select('nutrient_code, amount_per_100g').eq('food_id', product.id).order('nutrient_code'));
  assert.deepEqual(values, [
    { nutrient_code: 'calcio', amount_per_100g: 0.005 },
    { nutrient_code: 'carboidrato', amount_per_100g: 25 },
    { nutrient_code: 'energia', amount_per_100g: 185 },
    { nutrient_code: 'gordura_total', amount_per_100g: 5 },
    { nutrient_code: 'proteina', amount_per_100g: 10 },
  ]);
});

test('a menu written by REST points only at its own clinic\'s menus, pathologies and profiles', async () => {
  const theirs = await newMenu(rival, { clinic_id: clinicB, patient_id: null, name: 'Da outra clínica', is_template: true });
  const theirPathology = await ok(rival.from('pathologies').insert({ id: randomUUID(), clinic_id: clinicB, name: 'Só da B', species: ['cao'] }).select().single());
  const own = await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Própria' });
  const cases = [
    ['copied from another clinic', { copied_from_menu_id: theirs.id }],
    ['another clinic\'s pathology', { pathology_id: theirPathology.id }],
  ];
  for (const [label, fields] of cases) {
    const inserted = await vet.from('menus').insert({ id: randomUUID(), clinic_id: clinicA, patient_id: rex.id, name: 'Cópia', ...fields });
    assert.equal(inserted.error?.code, '23514', `${label}: ${inserted.error?.message}`);
    const updated = await vet.from('menus').update(fields).eq('id', own.id);
    assert.equal(updated.error?.code, '23514', `${label} (update): ${updated.error?.message}`);
  }
  await ok(vet.from('menus').insert({ id: randomUUID(), clinic_id: clinicA, patient_id: rex.id, name: 'Cópia própria', copied_from_menu_id: own.id }));
});
