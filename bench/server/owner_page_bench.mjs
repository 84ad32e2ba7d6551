// The owner's page: tutor_link_view of a patient with 500 registrations (the most the view
// lists), called as the page calls it at opening and after every registration; then 50 owners at
// once, each on their own link.
import { call, insertAll, median, percentile, veterinarianWithClinic } from '../support.mjs';
import { startServer } from '../../tests/support/server.js';

const owners = 50;
const entriesEach = 500;
const sequentialCalls = 100;
const readsPerOwner = 4;
const goalP95Ms = 100;
const kinds = ['checkin', 'refeicao', 'vomito', 'fezes', 'peso', 'mensagem'];

const dataOf = (kind, i) => ({
  checkin: { energia: 'normal', apetite: 'normal', tudo_bem: true },
  refeicao: { refeicao: 1 + (i % 2) },
  vomito: { vezes: 1 },
  fezes: { escala: 2 + (i % 4) },
  peso: { kg: 10 + (i % 5) / 10 },
  mensagem: { nota: `Recado ${i}` },
})[kind];

// The per-address limits of the page would count the whole bench as one owner: a short window
// lets the 50 owners (one address here) through as 50 addresses would be.
const server = await startServer({ env: { PRADELO_RATE_WINDOW_SECONDS: '1' } });
try {
  const { token, clinicId } = await veterinarianWithClinic(server, 'tutores@bench.test');
  const row = (values) => ({ id: crypto.randomUUID(), clinic_id: clinicId, ...values });
  const patients = Array.from({ length: owners }, (_, i) => row({ name: `Pet ${i}`, species: i % 2 ? 'gato' : 'cao' }));
  await insertAll(server, token, 'patients', patients);
  const links = [];
  for (const patient of patients) {
    links.push(await call(server, '/rest/v1/tutor_links', {
      method: 'POST', token, prefer: 'return=representation',
      body: { clinic_id: clinicId, patient_id: patient.id, kind: 'cardapio', title: 'Cardápio', html: `<div class="pd-sheet"><h1>Cardápio</h1>${'<p>Frango cozido 120 g</p>'.repeat(40)}</div>` },
    }));
  }
  const started = performance.now();
  const hour = 3_600_000;
  const entries = patients.flatMap((patient, p) => Array.from({ length: entriesEach }, (_, i) => {
    const kind = kinds[i % kinds.length];
    return row({ patient_id: patient.id, link_id: links[p][0].id, kind, occurred_at: new Date(Date.now() - (i * 4 + 1) * hour).toISOString(), data: dataOf(kind, i) });
  }));
  await insertAll(server, token, 'tutor_entries', entries);
  console.log(`seeded ${owners} links with ${entriesEach} registrations each in ${((performance.now() - started) / 1000).toFixed(1)} s`);

  const view = async (link) => {
    const begun = performance.now();
    const answer = await call(server, '/rest/v1/rpc/tutor_link_view', { method: 'POST', body: { p_token: link[0].token } });
    if (answer.status !== 'ok' || answer.entries.length !== entriesEach) throw new Error(`view: ${answer.status} ${answer.entries?.length}`);
    return performance.now() - begun;
  };
  const times = [];
  for (let i = 0; i < sequentialCalls; i++) times.push(await view(links[0]));
  console.log(`tutor_link_view (${entriesEach} registrations): p50 ${median(times).toFixed(1)} ms, p95 ${percentile(times, 0.95).toFixed(1)} ms over ${sequentialCalls} calls  [goal p95 ≤ ${goalP95Ms} ms]`);

  await new Promise((done) => setTimeout(done, 1100));
  const together = [];
  const wall = performance.now();
  await Promise.all(links.map(async (link) => {
    for (let i = 0; i < readsPerOwner; i++) together.push(await view(link));
  }));
  const seconds = (performance.now() - wall) / 1000;
  console.log(`${owners} owners at once (${readsPerOwner} views each): p50 ${median(together).toFixed(1)} ms, p95 ${percentile(together, 0.95).toFixed(1)} ms, `
    + `${(together.length / seconds).toFixed(0)} views/s`);
} finally {
  await server.stop();
}
