// The shipped reference data on a real first start: a new clinic finds the base foods, the
// requirement profiles and the breeds, and a second start on the same data changes nothing.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { root } from '../../support/server.js';
import { client, confirmedUser, publicKey, startTestServer } from '../support.js';

const run = promisify(execFile);
const seedDir = join(root, 'server/seed');
const workDir = mkdtempSync(join(tmpdir(), 'pradelo-seed-'));
const dataDir = join(workDir, 'data');
const password = 'Lua1999cao';

let server;
let supabase;

before(async () => {
  server = await startTestServer({ PRADELO_SEED_DIR: seedDir }, { dataDir });
  supabase = await confirmedUser(server, 'nutri@clinica.com.br', password);
  const { error } = await supabase.auth.signInWithPassword({ email: 'nutri@clinica.com.br', password });
  assert.equal(error, null);
  const created = await supabase.rpc('create_clinic', { p_clinic_name: 'Clínica Nova', p_full_name: 'Ana Souza', p_crmv: null });
  assert.equal(created.error, null);
});

after(async () => {
  await server?.stop();
  rmSync(workDir, { recursive: true, force: true });
});

async function count(table, filter = (query) => query) {
  const { count: total, error } = await filter(supabase.from(table).select('*', { count: 'exact', head: true }));
  assert.equal(error, null);
  return total;
}

async function foodByName(name) {
  const { data, error } = await supabase
    .from('foods')
    .select('id, name, food_nutrients(nutrient_code, amount_per_100g)')
    .is('clinic_id', null)
    .eq('name', name)
    .single();
  assert.equal(error, null, `${name}: ${error?.message}`);
  return {
    id: data.id,
    name: data.name,
    per100g: Object.fromEntries(data.food_nutrients.map((row) => [row.nutrient_code, Number(row.amount_per_100g)])),
  };
}

describe('reference data on first start', () => {
  test('a new clinic sees the base foods, the requirement profiles and the breeds', async () => {
    assert.ok((await count('foods', (query) => query.is('clinic_id', null))) >= 700);
    assert.equal(await count('requirement_profiles'), 17);
    assert.ok((await count('breeds', (query) => query.eq('species', 'cao'))) >= 150);
    assert.ok((await count('breeds', (query) => query.eq('species', 'gato'))) >= 40);
    const { data: vitaminD } = await supabase.from('nutraceuticals').select('unit, source, is_medicine')
      .is('clinic_id', null).eq('name', 'VITAMINA D3').single();
    assert.equal(vitaminD.unit, 'UI');
    assert.match(vitaminD.source, /FEDIAF/);

    const { data: profile } = await supabase
      .from('requirement_profiles')
      .select('id, requirement_values(nutrient_code, position)')
      .ilike('name', '%FEDIAF%')
      .limit(1)
      .single();
    const ordered = [...profile.requirement_values].sort((a, b) => a.position - b.position);
    assert.equal(ordered[0].nutrient_code, 'proteina', 'values keep the order of the published table');
  });

  test('rice and chicken compose to the energy their values give', async () => {
    const rice = await foodByName('Arroz, integral, cozido');
    const chicken = await foodByName('Frango, peito, sem pele, cozido');
    assert.equal(rice.per100g.energia, 124);
    assert.equal(rice.per100g.proteina, 2.6);
    assert.equal(rice.per100g.umidade, 70.1);

    const grams = { [rice.id]: 150, [chicken.id]: 100 };
    const input = {
      patient: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 12 },
      menu: { id: 'm1', patientId: 'p1', items: Object.entries(grams).map(([foodId, g]) => ({ foodId, grams: g })) },
      foods: { [rice.id]: rice, [chicken.id]: chicken },
    };
    const engine = run(join(root, 'build/bin/pradelo-engine'), ['compose']);
    engine.child.stdin.end(JSON.stringify(input));
    const composition = JSON.parse((await engine).stdout);

    const declared = (1.5 * rice.per100g.energia) + chicken.per100g.energia;
    assert.ok(Math.abs(composition.declaredEnergyKcal - declared) < 1e-9, `${composition.declaredEnergyKcal} ≠ ${declared}`);
    const atwater = [rice, chicken].reduce((sum, food) => {
      const share = grams[food.id] / 100;
      const per = food.per100g;
      return sum + share * (3.5 * (per.proteina ?? 0) + 3.5 * (per.carboidrato ?? 0) + 8.5 * (per.gordura_total ?? 0));
    }, 0);
    assert.ok(Math.abs(composition.energyKcal - atwater) < 1e-6, `${composition.energyKcal} ≠ ${atwater}`);
  });

  test('a short select that nests lists in lists is refused quickly; the food list\'s own read still works', async () => {
    const session = (await supabase.auth.getSession()).data.session;
    const nest = 'food_nutrients(foods(food_nutrients(food_id)))';
    const started = Date.now();
    const bomb = await fetch(`${server.url}/rest/v1/foods?select=id,a:${nest},b:${nest}`, {
      headers: { apikey: publicKey, authorization: `Bearer ${session.access_token}` },
    });
    const answer = await bomb.json();
    assert.ok(['54000', '57014'].includes(answer.code), JSON.stringify(answer).slice(0, 200));
    assert.ok(Date.now() - started < 30_000, `refused after ${Date.now() - started} ms`);

    const { data, error } = await supabase.from('foods').select('id, name, food_nutrients(nutrient_code, amount_per_100g)').is('clinic_id', null).limit(200);
    assert.equal(error, null);
    assert.equal(data.length, 200);
    assert.ok(data.some((food) => food.food_nutrients.length > 0));
  });

  test('a second start on the same data writes nothing', async () => {
    const before = await count('foods', (query) => query.is('clinic_id', null));
    const { data: stamp } = await supabase.from('foods').select('updated_at').is('clinic_id', null).order('updated_at', { ascending: false }).limit(1).single();
    await server.stop();
    server = await startTestServer({ PRADELO_SEED_DIR: seedDir }, { dataDir });
    assert.doesNotMatch(server.output(), /dados de referência/);
    supabase = client(server);
    const { error } = await supabase.auth.signInWithPassword({ email: 'nutri@clinica.com.br', password });
    assert.equal(error, null);
    assert.equal(await count('foods', (query) => query.is('clinic_id', null)), before);
    const { data: after } = await supabase.from('foods').select('updated_at').is('clinic_id', null).order('updated_at', { ascending: false }).limit(1).single();
    assert.equal(after.updated_at, stamp.updated_at);
  });
});
