// The follow-up list of a large clinic: 20,000 active patients with weights, menus, prescriptions
// with treatment days, appointments and recorded contacts, seeded through the data service; then
// clinic_followups called from Node as the shell calls it on every clinic change.
import { call, insertAll, median, veterinarianWithClinic } from '../support.mjs';
import { startServer } from '../../tests/support/server.js';

const email = 'retornos@bench.test';
const patientCount = 20_000;
const calls = 7;
const goalMs = 500;
const dayMs = 86_400_000;

const day = (offset) => new Date(Date.now() + offset * dayMs).toISOString().slice(0, 10);

async function seed(server) {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const row = (values) => ({ id: crypto.randomUUID(), clinic_id: clinicId, ...values });
  const tutors = Array.from({ length: 8000 }, (_, i) => row({ full_name: `Tutor ${i}`, phone: i % 3 ? `(11) 9${String(10_000_000 + i).slice(-8)}` : null }));
  const patients = Array.from({ length: patientCount }, (_, i) =>
    row({
      tutor_id: tutors[i % tutors.length].id,
      name: `Pet ${i}`,
      species: i % 3 ? 'cao' : 'gato',
      birth_date: day(-(200 + (i % 4000))),
      life_stage: i % 11 === 0 ? 'filhote' : 'adulto',
      breed_size: i % 3 ? ['pequena', 'media', 'grande', 'gigante'][i % 4] : null,
      ideal_weight_kg: i % 5 === 0 ? 8 : null,
    }),
  );
  const weights = patients.flatMap((patient, i) =>
    i % 2 ? [] : [0, 1].map((k) => row({ patient_id: patient.id, measured_on: day(-(10 + ((i + k * 97) % 400))), weight_kg: 5 + (i % 10) })),
  );
  const menus = patients.filter((_, i) => i % 7 === 0).map((patient, i) => row({ patient_id: patient.id, name: `Cardápio ${i}` }));
  const prescriptions = patients
    .filter((_, i) => i % 5 === 0)
    .map((patient, i) => row({ patient_id: patient.id, issued_on: day(-(i % 90)), formulas: [{ dosage: '1 dose', days: 30 + (i % 60), perDay: 1 + (i % 3) }] }));
  const appointments = patients
    .filter((_, i) => i % 10 === 0)
    .map((patient, i) => row({ patient_id: patient.id, starts_at: new Date(Date.now() + ((i % 40) - 20) * dayMs).toISOString(), kind: 'Retorno' }));
  const actions = patients
    .filter((_, i) => i % 20 === 0)
    .map((patient, i) => row({ patient_id: patient.id, reason: 'sem_noticias', action: i % 2 ? 'contatado' : 'adiado', snooze_until: i % 2 ? null : day(20) }));
  const started = performance.now();
  for (const [table, rows] of [['tutors', tutors], ['patients', patients], ['patient_weights', weights], ['menus', menus], ['prescriptions', prescriptions], ['appointments', appointments], ['patient_followups', actions]]) {
    await insertAll(server, token, table, rows);
  }
  console.log(
    `seeded ${patients.length} patients, ${weights.length} weights, ${menus.length} menus, ${prescriptions.length} prescriptions, ` +
      `${appointments.length} appointments, ${actions.length} recorded actions in ${((performance.now() - started) / 1000).toFixed(1)} s`,
  );
  return { token, clinicId };
}

const server = await startServer();
try {
  const { token, clinicId } = await seed(server);
  const times = [];
  let items = 0;
  for (let run = 0; run < calls; run++) {
    const started = performance.now();
    const answer = await call(server, '/rest/v1/rpc/clinic_followups', { method: 'POST', body: { p_clinic: clinicId, p_days: 180 }, token });
    times.push(performance.now() - started);
    items = answer.length;
  }
  console.log(`clinic_followups (${patientCount} patients, ${items} items): median ${median(times).toFixed(0)} ms over ${calls} calls  [goal ≤ ${goalMs} ms]`);
} finally {
  await server.stop();
}
