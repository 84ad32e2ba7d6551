// Foods on the server: a food and its values saved in one transaction, the checks on every
// value, who writes base and clinic foods, pending base foods hidden from users, corrections
// decided by id, and the ranking by nutrient filtered before its limit.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { root } from '../../support/server.js';
import { startTestServer, signedInUser } from '../support.js';

const password = 'Lua1999cao';
let server;
let vet;
let helper;
let rival;
let editor;
let clinicA;
let clinicB;

function foodEditor(action, email) {
  const binary = process.env.PRADELO_SERVER_BINARY ?? join(root, 'build/bin/pradelo-server');
  return execFileSync(binary, ['food-editor', action, email, `--data-dir=${server.dataDir}`, ...(server.database ? [`--database=${server.database}`] : [])], { encoding: 'utf8' });
}

async function ok(promise) {
  const { data, error } = await promise;
  assert.equal(error, null, error?.message);
  return data;
}

const saveFood = (who, { id = randomUUID(), base = false, food, values = {} }) =>
  who.rpc('save_food', { p_id: id, p_base: base, p_food: food, p_values: values });

before(async () => {
  // Thousands of small writes below: durability is not what this suite checks.
  server = await startTestServer({ PRADELO_DB_SYNC: 'normal' });
  vet = await signedInUser(server, 'alimentos@a.test', password);
  rival = await signedInUser(server, 'alimentos@b.test', password);
  editor = await signedInUser(server, 'equipe@pradelo.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null })).data;
  clinicB = (await rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null })).data;
  await ok(vet.from('clinic_invites').insert({ clinic_id: clinicA, email: 'auxiliar@a.test', role: 'auxiliar' }));
  helper = await signedInUser(server, 'auxiliar@a.test', password);
  await ok(helper.rpc('accept_invites'));
  // The editor also works in clinic A: writes on both sides of the base/clinic line.
  await ok(vet.from('clinic_invites').insert({ clinic_id: clinicA, email: 'equipe@pradelo.test', role: 'veterinario' }));
  await ok(editor.rpc('accept_invites'));
  assert.match(foodEditor('add', 'Equipe@Pradelo.test'), /edita os alimentos da base/);
});
after(async () => { await server?.stop(); });

test('save_food writes the food and its values at once, and a replay updates the same food', async () => {
  const id = randomUUID();
  const food = { clinic_id: clinicA, name: '  Ração Teste Adulto  ', kind: 'racao', package_label: 'x'.repeat(60), countries: ['BR', 'AR', 'BR'] };
  const first = await ok(saveFood(vet, { id, food, values: { proteina: '25', calcio: '1,2', vit_a: 1000 } }));
  assert.deepEqual(first, { id, review_status: 'validado', values: 3 });
  await ok(saveFood(vet, { id, food, values: { proteina: '26.5' } }));
  const rows = await ok(vet.from('foods').select('name, kind, package_label, countries').eq('name', 'Ração Teste Adulto'));
  assert.deepEqual(rows, [{ name: 'Ração Teste Adulto', kind: 'racao', package_label: 'x'.repeat(40), countries: ['BR', 'AR'] }]);
  const values = await ok(vet.from('food_nutrients').select('nutrient_code, amount_per_100g').eq('food_id', id));
  assert.deepEqual(values, [{ nutrient_code: 'proteina', amount_per_100g: 26.5 }]);
  // Values are written only through the procedures.
  const direct = await vet.from('food_nutrients').insert({ food_id: id, nutrient_code: 'calcio', amount_per_100g: 1 });
  assert.notEqual(direct.error, null);
});

test('refused saves write nothing: wrong clinic, assistants, non-editors on base, bad codes and values', async () => {
  const own = await ok(saveFood(vet, { food: { clinic_id: clinicA, name: 'Frango da clínica' }, values: { proteina: '20' } }));
  const cases = [
    ['another clinic', rival, { food: { clinic_id: clinicA, name: 'Intruso' } }, '42501'],
    ['another clinic\'s food by id', rival, { id: own.id, food: { clinic_id: clinicB, name: 'Tomado' } }, '42501'],
    ['an assistant', helper, { food: { clinic_id: clinicA, name: 'Auxiliar' } }, '42501'],
    ['a non-editor on a base food', vet, { base: true, food: { name: 'Base nova' } }, '42501'],
    ['a clinic food made base', vet, { id: own.id, base: true, food: { name: 'Virou base' } }, '42501'],
    ['an unknown code', vet, { food: { clinic_id: clinicA, name: 'Código' }, values: { vitamina_x: '1' } }, '22023'],
    ['a negative value', vet, { food: { clinic_id: clinicA, name: 'Negativo' }, values: { proteina: '-1' } }, '22023'],
    ['a value that is not a number', vet, { food: { clinic_id: clinicA, name: 'Texto' }, values: { proteina: 'abc' } }, '22023'],
    ['over 100 g in 100 g', vet, { food: { clinic_id: clinicA, name: 'Pesado' }, values: { proteina: '101' } }, '22023'],
  ];
  for (const [label, who, save, code] of cases) {
    const { error } = await saveFood(who, save);
    assert.equal(error?.code, code, label);
  }
  const names = (await ok(vet.from('foods').select('name').eq('clinic_id', clinicA))).map((row) => row.name);
  for (const name of ['Intruso', 'Auxiliar', 'Código', 'Negativo', 'Texto', 'Pesado', 'Virou base', 'Tomado']) assert.ok(!names.includes(name), name);
  assert.ok(names.includes('Frango da clínica'));
  // Nor does a plain write move a food between a clinic and the base.
  for (const clinic_id of [null, clinicB]) {
    assert.equal((await editor.from('foods').update({ clinic_id }).eq('id', own.id)).error?.code, '42501');
  }
  for (const [who, code] of [[rival, '42501'], [helper, '42501']]) {
    const { error } = await who.rpc('save_food_nutrients', { p_food_id: own.id, p_values: { proteina: '1' } });
    assert.equal(error?.code, code);
  }
  assert.equal((await vet.rpc('save_food_nutrients', { p_food_id: own.id, p_values: { proteina: '1e400' } })).error?.code, '22023');
  const kept = await ok(vet.from('food_nutrients').select('amount_per_100g').eq('food_id', own.id));
  assert.deepEqual(kept, [{ amount_per_100g: 20 }]);
});

test('a base food the editors register stays hidden from users until validated', async () => {
  const saved = await ok(saveFood(editor, { base: true, food: { name: 'Suplemento Base Novo', kind: 'suplemento' }, values: { calcio: '500' } }));
  assert.equal(saved.review_status, 'pendente');
  const seenByVet = () => vet.from('foods').select('id').eq('id', saved.id);
  assert.deepEqual(await ok(seenByVet()), []);
  assert.deepEqual(await ok(vet.from('food_nutrients').select('food_id').eq('food_id', saved.id)), []);
  assert.equal((await ok(editor.from('food_nutrients').select('food_id').eq('food_id', saved.id))).length, 1);
  // Users cannot set the review outcome themselves.
  const forged = await editor.from('foods').update({ review_status: 'validado' }).eq('id', saved.id);
  assert.notEqual(forged.error, null);
  assert.equal((await vet.rpc('review_base_food', { p_food: saved.id, p_ok: true })).error?.code, '42501');
  assert.equal((await ok(editor.rpc('review_base_food', { p_food: saved.id, p_ok: true }))).review_status, 'validado');
  assert.deepEqual(await ok(seenByVet()), [{ id: saved.id }]);
  // Registered by a plain insert, a base food starts pending as well; an upsert keeps the outcome.
  const inserted = await ok(editor.from('foods').insert({ name: 'Base por inserção' }).select('id, review_status').single());
  assert.equal(inserted.review_status, 'pendente');
  await ok(editor.from('foods').upsert({ id: saved.id, name: 'Suplemento Base Novo', kind: 'suplemento' }));
  assert.deepEqual(await ok(seenByVet()), [{ id: saved.id }]);
});

test('corrections: only the listed open ones are decided, those arriving later stay open', async () => {
  const food = await ok(saveFood(editor, { base: true, food: { name: 'Sardinha base' }, values: { calcio: '300', proteina: '20' } }));
  await ok(editor.rpc('review_base_food', { p_food: food.id, p_ok: true }));
  const propose = (field, newValue) => ok(editor.from('food_corrections').insert({ id: randomUUID(), food_id: food.id, field, new_value: newValue }).select('id, status').single());
  const seen = [await propose('calcio', '350'), await propose('kind', 'suplemento')];
  assert.equal(seen[0].status, 'pendente');
  const decidedByHand = await editor.from('food_corrections').insert({ id: randomUUID(), food_id: food.id, field: 'calcio', status: 'aplicada' });
  assert.equal(decidedByHand.error?.code, '42501', 'the status is the server\'s');
  const late = await propose('proteina', '99');
  assert.equal((await vet.from('food_corrections').insert({ id: randomUUID(), food_id: food.id, field: 'calcio', new_value: '1' })).error?.code, '42501');
  assert.equal((await vet.rpc('review_food_corrections', { p_food: food.id, p_apply: true, p_ids: seen.map((c) => c.id) })).error?.code, '42501');

  const decided = await ok(editor.rpc('review_food_corrections', { p_food: food.id, p_apply: true, p_ids: seen.map((c) => c.id) }));
  assert.deepEqual(decided, { decided: 2 });
  const values = await ok(vet.from('food_nutrients').select('nutrient_code, amount_per_100g').eq('food_id', food.id).order('nutrient_code'));
  assert.deepEqual(values, [{ nutrient_code: 'calcio', amount_per_100g: 350 }, { nutrient_code: 'proteina', amount_per_100g: 20 }]);
  assert.equal((await ok(vet.from('foods').select('kind').eq('id', food.id).single())).kind, 'suplemento');
  const open = await ok(editor.from('food_corrections').select('id').eq('food_id', food.id).eq('status', 'pendente'));
  assert.deepEqual(open, [{ id: late.id }]);
  // Deciding again changes nothing.
  assert.deepEqual(await ok(editor.rpc('review_food_corrections', { p_food: food.id, p_apply: false, p_ids: seen.map((c) => c.id) })), { decided: 0 });
  assert.deepEqual(await ok(editor.rpc('review_food_corrections', { p_food: food.id, p_apply: false, p_ids: [late.id] })), { decided: 1 });
  assert.equal((await ok(vet.from('food_nutrients').select('amount_per_100g').eq('food_id', food.id).eq('nutrient_code', 'proteina').single())).amount_per_100g, 20);
});

test('the queue count is the editors\' alone', async () => {
  assert.equal(await ok(vet.rpc('product_queue_count')), 0);
  assert.equal(typeof (await ok(editor.rpc('product_queue_count'))), 'number');
});

test('ranking: a ração far below 6,000 richer foods is found, ranked among its type', async () => {
  const batch = Array.from({ length: 6000 }, (_, i) => i);
  for (let start = 0; start < batch.length; start += 50) {
    await Promise.all(batch.slice(start, start + 50).map((i) => saveFood(vet, {
      food: { clinic_id: clinicA, name: `Alimento sintético ${i}` }, values: { zinco: String(100 + i / 10) },
    }).then(({ error }) => assert.equal(error, null))));
  }
  const racao = await ok(saveFood(vet, { food: { clinic_id: clinicA, name: 'Ração Pobre em Zinco', kind: 'racao' }, values: { zinco: '1' } }));
  await ok(saveFood(rival, { food: { clinic_id: clinicB, name: 'Ração da Outra Clínica', kind: 'racao' }, values: { zinco: '50' } }));
  const ranking = (args) => vet.rpc('food_ranking', { p_clinic: clinicA, p_nutrient: 'zinco', ...args });

  const onlyRacao = await ok(ranking({ p_order: 'mais', p_type: 'racao' }));
  assert.deepEqual(onlyRacao.map((r) => [r.rank, r.food_id]), [[1, racao.id]]);
  const top = await ok(ranking({ p_order: 'mais', p_limit: 3 }));
  assert.deepEqual(top.map((r) => [r.rank, r.name]), [[1, 'Alimento sintético 5999'], [2, 'Alimento sintético 5998'], [3, 'Alimento sintético 5997']]);
  // The rank is the place before the text filter.
  const filtered = await ok(ranking({ p_order: 'menos', p_query: 'SINTÉTICO 1', p_limit: 2 }));
  assert.deepEqual(filtered.map((r) => [r.rank, r.name]), [[3, 'Alimento sintético 1'], [12, 'Alimento sintético 10']]);
  const byGroup = await ok(ranking({ p_order: 'mais', p_type: 'g:carnes' }));
  assert.deepEqual(byGroup, []);
  assert.equal((await ranking({ p_limit: 301 })).error?.code, '22003');
  assert.equal((await rival.rpc('food_ranking', { p_clinic: clinicA, p_nutrient: 'zinco' })).error?.code, '42501');
});

test('editor rights come and go with the operator command', async () => {
  assert.equal(await ok(editor.rpc('am_food_editor')), true);
  foodEditor('remove', 'equipe@pradelo.test');
  assert.equal(await ok(editor.rpc('am_food_editor')), false);
  const { error } = await saveFood(editor, { base: true, food: { name: 'Depois de sair' } });
  assert.equal(error?.code, '42501');
  assert.equal((await editor.rpc('review_base_food', { p_food: randomUUID(), p_ok: true })).error?.code, '42501');
  foodEditor('add', 'equipe@pradelo.test');
});
