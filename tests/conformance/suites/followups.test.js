// The follow-up list on the server: who may read it, its bounded period, handled items left out,
// the clinic's time zone, and each patient's next return kept in step with the agenda.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startTestServer, signedInUser } from '../support.js';

let server;
let vet;
let helper;
let rival;
let clinicA;
const password = 'Lua1999cao';
const localDay = (instant) => new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Sao_Paulo' }).format(instant);

async function inserted(table, row) {
  const { data, error } = await vet.from(table).insert(row).select().single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data;
}

async function nextReturn(patientId) {
  const { data, error } = await vet.from('patients').select('next_return_on').eq('id', patientId).single();
  assert.equal(error, null);
  return data.next_return_on;
}

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'retornos@a.test', password);
  rival = await signedInUser(server, 'retornos@b.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null })).data;
  await rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null });
  assert.equal((await vet.from('clinic_invites').insert({ clinic_id: clinicA, email: 'aux@retornos.test', role: 'auxiliar' })).error, null);
  helper = await signedInUser(server, 'aux@retornos.test', password);
  await helper.rpc('accept_invites');
});
after(async () => { await server?.stop(); });

test('clinic_followups: members only, a bounded period, and a handled item left out', async () => {
  const tutor = await inserted('tutors', { clinic_id: clinicA, full_name: 'Ana Souza', phone: '(11) 98765-4321' });
  const patient = await inserted('patients', { clinic_id: clinicA, name: 'Rex', species: 'cao', tutor_id: tutor.id });
  const tomorrow = new Date(Date.now() + 24 * 3600 * 1000);
  await inserted('appointments', { clinic_id: clinicA, patient_id: patient.id, starts_at: tomorrow.toISOString(), kind: 'Retorno' });

  const list = await helper.rpc('clinic_followups', { p_clinic: clinicA, p_days: 180 });
  assert.equal(list.error, null, 'an auxiliar reads the list');
  assert.deepEqual(list.data.filter((item) => item.patient_id === patient.id), [{
    patient_id: patient.id, patient_name: 'Rex', tutor_name: 'Ana Souza', tutor_phone: '(11) 98765-4321',
    reason: 'retorno', due: localDay(tomorrow), detail: null, last_activity: localDay(new Date()),
  }]);

  const refusals = [
    [rival, { p_clinic: clinicA, p_days: 180 }, '42501'],
    [vet, { p_clinic: clinicA, p_days: 7 }, '22023'],
    [vet, { p_clinic: clinicA, p_days: 181 }, '22023'],
    [vet, { p_clinic: clinicA }, undefined],
  ];
  for (const [caller, args, code] of refusals) {
    const { data, error } = await caller.rpc('clinic_followups', args);
    assert.equal(data, null, JSON.stringify(args));
    assert.ok(error, JSON.stringify(args));
    if (code) assert.equal(error.code, code);
  }

  await inserted('patient_followups', { clinic_id: clinicA, patient_id: patient.id, reason: 'retorno', action: 'contatado' });
  const after = await vet.rpc('clinic_followups', { p_clinic: clinicA, p_days: 180 });
  assert.equal(after.error, null);
  assert.deepEqual(after.data.filter((item) => item.patient_id === patient.id), []);
});

test('next_return_on follows the appointments and the clinical activity', async () => {
  const patient = await inserted('patients', { clinic_id: clinicA, name: 'Mel', species: 'gato' });
  assert.equal(await nextReturn(patient.id), null);
  // 23:30 in São Paulo is already the next day in UTC: the return is the clinic's day.
  const inTenDays = new Date(`${localDay(new Date(Date.now() + 10 * 24 * 3600 * 1000))}T23:30:00-03:00`);
  const inTwentyDays = new Date(Date.now() + 20 * 24 * 3600 * 1000);
  const near = await inserted('appointments', { clinic_id: clinicA, patient_id: patient.id, starts_at: inTenDays.toISOString() });
  await inserted('appointments', { clinic_id: clinicA, patient_id: patient.id, starts_at: inTwentyDays.toISOString() });
  assert.equal(await nextReturn(patient.id), localDay(inTenDays));
  assert.notEqual(localDay(inTenDays), inTenDays.toISOString().slice(0, 10));

  // Activity recorded after the first appointment's day: the next one counts.
  const elevenDays = localDay(new Date(Date.now() + 11 * 24 * 3600 * 1000));
  const weight = await inserted('patient_weights', { clinic_id: clinicA, patient_id: patient.id, measured_on: elevenDays, weight_kg: 4 });
  assert.equal(await nextReturn(patient.id), localDay(inTwentyDays));
  assert.equal((await vet.from('patient_weights').delete().eq('id', weight.id)).error, null);
  assert.equal(await nextReturn(patient.id), localDay(inTenDays));

  assert.equal((await vet.from('appointments').delete().eq('id', near.id)).error, null);
  assert.equal(await nextReturn(patient.id), localDay(inTwentyDays));
});

test('a clinic time zone must be one the server knows', async () => {
  const refused = await vet.from('clinics').update({ time_zone: 'Marte/Olimpo' }).eq('id', clinicA).select('id');
  assert.equal(refused.error?.code, '23514');
  const accepted = await vet.from('clinics').update({ time_zone: 'America/Manaus' }).eq('id', clinicA).select('time_zone');
  assert.deepEqual(accepted.data, [{ time_zone: 'America/Manaus' }]);
  const list = await vet.rpc('clinic_followups', { p_clinic: clinicA, p_days: 60 });
  assert.equal(list.error, null);
});
