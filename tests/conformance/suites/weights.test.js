// Weight entries of a day take the score of the assessment saved on that day, and only this
// clinic's entries of that patient change.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startTestServer, signedInUser } from '../support.js';

let server;
let vet;
let rival;
let clinicA;
let clinicB;
const password = 'Lua1999cao';

async function inserted(user, table, row) {
  const { data, error } = await user.from(table).insert(row).select().single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data;
}

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'pesos@a.test', password);
  rival = await signedInUser(server, 'pesos@b.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null })).data;
  clinicB = (await rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null })).data;
});
after(async () => { await server?.stop(); });

const scoreOfDay = (user, clinicId, patientId, day, score) =>
  user.from('patient_weights').update({ body_score: score }).eq('patient_id', patientId).eq('clinic_id', clinicId).eq('measured_on', day).select('id');

test('the score of a day goes to every entry of that day and answers their ids', async () => {
  const rex = await inserted(vet, 'patients', { clinic_id: clinicA, name: 'Rex', species: 'cao' });
  const morning = await inserted(vet, 'patient_weights', { clinic_id: clinicA, patient_id: rex.id, measured_on: '2026-11-03', weight_kg: 12.4 });
  const evening = await inserted(vet, 'patient_weights', { clinic_id: clinicA, patient_id: rex.id, measured_on: '2026-11-03', weight_kg: 12.6, body_score: 5 });
  const dayBefore = await inserted(vet, 'patient_weights', { clinic_id: clinicA, patient_id: rex.id, measured_on: '2026-11-02', weight_kg: 12.5, body_score: 4 });

  const { data, error } = await scoreOfDay(vet, clinicA, rex.id, '2026-11-03', 6);
  assert.equal(error, null);
  assert.deepEqual(data.map((row) => row.id).sort(), [morning.id, evening.id].sort());

  const stored = await vet.from('patient_weights').select('id, body_score').eq('patient_id', rex.id);
  assert.deepEqual(Object.fromEntries(stored.data.map((row) => [row.id, row.body_score])), { [morning.id]: 6, [evening.id]: 6, [dayBefore.id]: 4 });

  const none = await scoreOfDay(vet, clinicA, rex.id, '2026-11-04', 6);
  assert.deepEqual([none.error, none.data], [null, []]);
  const outOfRange = await scoreOfDay(vet, clinicA, rex.id, '2026-11-03', 10);
  assert.ok(outOfRange.error, 'a score above 9 is refused');
});

test('another clinic cannot score, read or delete this clinic\'s weights', async () => {
  const mel = await inserted(vet, 'patients', { clinic_id: clinicA, name: 'Mel', species: 'gato' });
  const entry = await inserted(vet, 'patient_weights', { clinic_id: clinicA, patient_id: mel.id, measured_on: '2026-11-03', weight_kg: 4.3, body_score: 5 });

  for (const clinicId of [clinicA, clinicB]) {
    const { data, error } = await scoreOfDay(rival, clinicId, mel.id, '2026-11-03', 9);
    assert.ok(error || data.length === 0, `update through clinic ${clinicId}`);
  }
  const removed = await rival.from('patient_weights').delete().eq('id', entry.id).eq('patient_id', mel.id).select('id');
  assert.ok(removed.error || removed.data.length === 0);
  const seen = await rival.from('patient_weights').select('id').eq('id', entry.id);
  assert.deepEqual(seen.data ?? [], []);

  const kept = await vet.from('patient_weights').select('body_score, weight_kg').eq('id', entry.id).single();
  assert.deepEqual(kept.data, { body_score: 5, weight_kg: 4.3 });
});
