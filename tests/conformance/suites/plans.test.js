// Feeding plans on the server: the menu list replaced in one call (and replayed safely), only the
// plan's own patient's menus of its clinic accepted, who may write, and no REST write of the list.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, test } from 'node:test';
import { sleep, startTestServer, signedInUser } from '../support.js';

const password = 'Lua1999cao';
let server;
let vet;
let helper;
let rival;
let clinicA;
let rex;
let plan;
let menus;
let otherPatientMenu;
let mia;
let rivalMenu;

async function ok(promise) {
  const { data, error } = await promise;
  assert.equal(error, null, error?.message);
  return data;
}

const newMenu = (who, row) => ok(who.from('menus').insert({ id: randomUUID(), ...row }).select().single());
const listOf = (planId) => ok(vet.from('food_plan_menus').select('position, menu_id, share_pct, days').eq('plan_id', planId).order('position'));

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'planos@a.test', password);
  rival = await signedInUser(server, 'planos@b.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null })).data;
  const clinicB = (await rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null })).data;
  await ok(vet.from('clinic_invites').insert({ clinic_id: clinicA, email: 'auxiliar-planos@a.test', role: 'auxiliar' }));
  helper = await signedInUser(server, 'auxiliar-planos@a.test', password);
  await ok(helper.rpc('accept_invites'));
  rex = await ok(vet.from('patients').insert({ clinic_id: clinicA, name: 'Rex', species: 'cao' }).select().single());
  mia = await ok(vet.from('patients').insert({ clinic_id: clinicA, name: 'Mia', species: 'gato' }).select().single());
  const bob = await ok(rival.from('patients').insert({ clinic_id: clinicB, name: 'Bob', species: 'cao' }).select().single());
  menus = [
    await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Frango' }),
    await newMenu(vet, { clinic_id: clinicA, patient_id: rex.id, name: 'Boi' }),
  ];
  otherPatientMenu = await newMenu(vet, { clinic_id: clinicA, patient_id: mia.id, name: 'Peixe' });
  rivalMenu = await newMenu(rival, { clinic_id: clinicB, patient_id: bob.id, name: 'Outro' });
  plan = await ok(vet.from('food_plans').insert({ id: randomUUID(), clinic_id: clinicA, patient_id: rex.id, name: 'Plano 1', mode: 'escolha' }).select().single());
});
after(async () => { await server?.stop(); });

test('save_food_plan_menus replaces the list in order, a replay leaves the same rows, and the plan is touched', async () => {
  const list = [{ menu_id: menus[1].id, share_pct: null, days: 2 }, { menu_id: menus[0].id, share_pct: null, days: 1 }];
  await sleep(5);
  assert.equal(await ok(vet.rpc('save_food_plan_menus', { p_plan_id: plan.id, p_menus: list })), 2);
  const expected = [
    { position: 0, menu_id: menus[1].id, share_pct: null, days: 2 },
    { position: 1, menu_id: menus[0].id, share_pct: null, days: 1 },
  ];
  assert.deepEqual(await listOf(plan.id), expected);
  const touched = (await ok(vet.from('food_plans').select('updated_at').eq('id', plan.id).single())).updated_at;
  assert.ok(touched > plan.updated_at, `${touched} after ${plan.updated_at}`);
  assert.equal(await ok(vet.rpc('save_food_plan_menus', { p_plan_id: plan.id, p_menus: list })), 2);
  assert.deepEqual(await listOf(plan.id), expected);
  assert.equal(await ok(vet.rpc('save_food_plan_menus', { p_plan_id: plan.id, p_menus: [{ menu_id: menus[0].id, share_pct: 100, days: null }] })), 1);
  assert.deepEqual(await listOf(plan.id), [{ position: 0, menu_id: menus[0].id, share_pct: 100, days: null }]);
});

test('refusals leave the list as it was', async () => {
  const before = await listOf(plan.id);
  const cases = [
    [vet, [{ menu_id: otherPatientMenu.id }], /não é deste paciente/],
    [vet, [{ menu_id: rivalMenu.id }], /não é desta clínica/],
    [vet, [{ menu_id: randomUUID() }], /não é desta clínica/],
    [vet, [{ menu_id: menus[0].id }, { menu_id: menus[0].id }], /duas vezes/],
    [vet, [{ menu_id: menus[0].id, share_pct: 101 }], /share_pct/],
    [vet, [{ menu_id: menus[0].id, days: 0 }], /days/],
    [vet, [{ menu_id: menus[0].id, days: 32 }], /days/],
    [helper, [{ menu_id: menus[1].id }], /Só veterinários/],
    [rival, [{ menu_id: menus[1].id }], /Plano não encontrado/],
  ];
  for (const [who, list, message] of cases) {
    const { error } = await who.rpc('save_food_plan_menus', { p_plan_id: plan.id, p_menus: list });
    assert.match(`${error?.message ?? ''} ${error?.details ?? ''}`, message, JSON.stringify(list));
  }
  assert.deepEqual(await listOf(plan.id), before);
});

test('a plan keeps its patient', async () => {
  const moved = await vet.from('food_plans').update({ patient_id: mia.id }).eq('id', plan.id).select();
  assert.match(`${moved.error?.message ?? ''} ${moved.error?.details ?? ''}`, /não muda de paciente/);
  assert.equal((await ok(vet.from('food_plans').select('patient_id').eq('id', plan.id).single())).patient_id, rex.id);
  await ok(vet.from('food_plans').update({ patient_id: rex.id, notes: 'Mesmo paciente.' }).eq('id', plan.id));
});

test('the list is not written by REST, and assistants do not write plans', async () => {
  const direct = await vet.from('food_plan_menus').insert({ plan_id: plan.id, clinic_id: clinicA, position: 5, menu_id: menus[1].id });
  assert.ok(direct.error, 'a REST insert is refused');
  const removed = await vet.from('food_plan_menus').delete().eq('plan_id', plan.id).select();
  assert.ok(removed.error || removed.data.length === 0, 'a REST delete removes nothing');
  assert.equal((await listOf(plan.id)).length, 1);
  const renamed = await helper.from('food_plans').update({ name: 'Outro' }).eq('id', plan.id).select();
  assert.ok(renamed.error || renamed.data.length === 0);
  assert.equal((await ok(vet.from('food_plans').select('name').eq('id', plan.id).single())).name, 'Plano 1');
});
