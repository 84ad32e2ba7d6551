// Patients on the server: the last activity per patient, the folder a record's file must lie
// in, and a deleted patient's files going with it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { client, sleep, startTestServer, signedInUser } from '../support.js';

let server;
let vet;
let rival;
let clinicA;
const password = 'Lua1999cao';
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const stamp = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

async function inserted(table, row) {
  const { data, error } = await vet.from(table).insert(row).select().single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data;
}

const newPatient = (name) => inserted('patients', { clinic_id: clinicA, name, species: 'cao' });

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'pacientes@a.test', password);
  rival = await signedInUser(server, 'pacientes@b.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null })).data;
  await rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null });
});
after(async () => { await server?.stop(); });

test('the last activity of each patient: its latest menu, prescription or weight, else its registration', async () => {
  const [onlyRegistered, weighed, prescribed, withMenu] = await Promise.all(['Rex', 'Mel', 'Nina', 'Bob'].map(newPatient));
  await inserted('patient_weights', { clinic_id: clinicA, patient_id: weighed.id, measured_on: '2026-01-01', weight_kg: 10 });
  await inserted('prescriptions', { clinic_id: clinicA, patient_id: prescribed.id, issued_on: '2026-01-01' });
  await sleep(5);
  await inserted('patient_weights', { clinic_id: clinicA, patient_id: prescribed.id, measured_on: '2026-01-02', weight_kg: 4 });
  await sleep(5);
  const later = await inserted('prescriptions', { clinic_id: clinicA, patient_id: prescribed.id, issued_on: '2026-01-03' });
  await inserted('menus', { clinic_id: clinicA, patient_id: withMenu.id, name: 'Cardápio' });
  // A template belongs to no patient and counts for none.
  await inserted('menus', { clinic_id: clinicA, name: 'Modelo', is_template: true });

  const { data, error } = await vet.rpc('patient_last_activity', { p_clinic: clinicA });
  assert.equal(error, null);
  const byPatient = Object.fromEntries(data.map((row) => [row.patient_id, row]));
  assert.equal(byPatient[onlyRegistered.id].kind, 'cadastro');
  assert.equal(byPatient[onlyRegistered.id].last_at, onlyRegistered.created_at);
  assert.equal(byPatient[weighed.id].kind, 'peso');
  assert.deepEqual(byPatient[prescribed.id], { patient_id: prescribed.id, last_at: later.created_at, kind: 'receita' });
  assert.equal(byPatient[withMenu.id].kind, 'cardapio');
  for (const row of data) assert.match(row.last_at, stamp);

  const refused = await rival.rpc('patient_last_activity', { p_clinic: clinicA });
  assert.equal(refused.error.code, '42501');
  const malformed = await vet.rpc('patient_last_activity', { p_clinic: 'x' });
  assert.match(malformed.error.message, /p_clinic precisa ser um identificador/);
});

test('a record\'s file path must lie in its own patient\'s folder', async () => {
  const [mel, rex] = await Promise.all(['Mel', 'Rex'].map(newPatient));
  const own = `${clinicA}/${mel.id}/foto-1.jpg`;
  assert.equal((await vet.from('patients').update({ photo_path: own }).eq('id', mel.id)).error, null);
  const forged = [`${clinicA}/${rex.id}/foto-1.jpg`, `${clinicA}/${mel.id}/../${rex.id}/foto.jpg`, `outra/${mel.id}/foto.jpg`, 'foto.jpg'];
  for (const path of forged) {
    const { error } = await vet.from('patients').update({ photo_path: path }).eq('id', mel.id);
    assert.equal(error?.code, '23514', path);
    assert.match(error.message, /patients_photo_path_check/);
  }
  const exam = await vet.from('exams').insert({ clinic_id: clinicA, patient_id: mel.id, exam_on: '2026-01-01', description: 'Hemograma', file_path: `${clinicA}/${rex.id}/exame.pdf` });
  assert.equal(exam.error?.code, '23514');
  const { data } = await vet.from('patients').select('photo_path').eq('id', mel.id).single();
  assert.equal(data.photo_path, own);
});

test('deleting a patient removes its files, those its owner sent through its links included', async () => {
  const [gone, kept] = await Promise.all(['Toby', 'Luna'].map(newPatient));
  const photo = `${gone.id}/foto-1.png`;
  for (const patient of [gone, kept]) {
    const path = `${clinicA}/${patient.id}/foto-1.png`;
    assert.equal((await vet.storage.from('fotos').upload(path, png, { contentType: 'image/png' })).error, null);
  }
  assert.equal((await vet.storage.from('exames').upload(`${clinicA}/${gone.id}/exame.png`, png, { contentType: 'image/png' })).error, null);
  const link = await inserted('tutor_links', { clinic_id: clinicA, patient_id: gone.id, kind: 'cardapio', html: '<p>x</p>' });
  const sent = await client(server).storage.from('tutor').upload(`${link.token}/${crypto.randomUUID()}.png`, png, { contentType: 'image/png' });
  assert.equal(sent.error, null);

  const deleted = await vet.from('patients').delete().eq('id', gone.id).select('id');
  assert.deepEqual(deleted.data, [{ id: gone.id }]);
  for (const [bucket, folder] of [['fotos', `${clinicA}/${gone.id}`], ['exames', `${clinicA}/${gone.id}`], ['tutor', link.token]]) {
    const listed = await vet.storage.from(bucket).list(folder);
    assert.deepEqual(listed.data ?? [], [], `${bucket}/${folder}`);
  }
  assert.ok((await vet.storage.from('fotos').createSignedUrl(`${clinicA}/${photo}`, 60)).error);
  assert.ok((await vet.storage.from('fotos').createSignedUrl(`${clinicA}/${kept.id}/foto-1.png`, 60)).data.signedUrl);
});
