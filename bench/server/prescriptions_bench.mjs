// Prescription and catalog procedures of a busy clinic, called from Node as the editor calls them:
// save_prescription_items of 60 items in 9 formulas, receita-texto on a 3,000-character dictation,
// and nutra_usage over 100,000 prescribed items of the last 12 months.
import { call, insertAll, median, percentile, veterinarianWithClinic } from '../support.mjs';
import { startServer } from '../../tests/support/server.js';

const email = 'receitas@bench.test';
const dayMs = 86_400_000;
const day = (offset) => new Date(Date.now() + offset * dayMs).toISOString().slice(0, 10);

const server = await startServer();
try {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const row = (values) => ({ id: crypto.randomUUID(), clinic_id: clinicId, ...values });
  const patient = row({ name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto' });
  await insertAll(server, token, 'patients', [patient]);
  const nutras = Array.from({ length: 200 }, (_, i) => row({ name: `Nutracêutico ${i}`, unit: 'mg', dose_min_per_kg: 1 + (i % 5), dose_max_per_kg: 2 + (i % 5) }));
  await insertAll(server, token, 'nutraceuticals', nutras);
  const formulas = Array.from({ length: 9 }, (_, i) => ({ route: 'oral', vehicle: 'Cápsulas', qsp: '60 doses', dosage: `${i + 1} dose ao dia`, days: 30, perDay: 2 }));
  const items = (count, offset = 0) =>
    Array.from({ length: count }, (_, i) => ({
      nutraceutical_id: nutras[(i + offset) % nutras.length].id,
      name: nutras[(i + offset) % nutras.length].name,
      quantity: String(10 + i),
      unit: 'mg',
      administration: '',
      formula: (i % 9) + 1,
      recipe: 1,
      free_text: false,
    }));

  // save_prescription_items: 60 items replaced as a whole, 30 times.
  const rx = row({ patient_id: patient.id, issued_on: day(0), formulas });
  await insertAll(server, token, 'prescriptions', [rx]);
  const saveTimes = [];
  for (let run = 0; run < 30; run++) {
    const started = performance.now();
    await call(server, '/rest/v1/rpc/save_prescription_items', { method: 'POST', body: { p_prescription_id: rx.id, p_items: items(60, run) }, token });
    saveTimes.push(performance.now() - started);
  }
  console.log(`save_prescription_items (60 items, 9 formulas): median ${median(saveTimes).toFixed(1)} ms, p95 ${percentile(saveTimes, 0.95).toFixed(1)} ms over 30 calls`);

  // receita-texto: a dictation of 3,000 characters; the function allows 20 calls a minute per user.
  const sentence = 'ômega 3 dois mil miligramas e curcumina trezentos miligramas em cápsulas, uma vez ao dia por sessenta dias; ';
  const text = sentence.repeat(Math.ceil(3000 / sentence.length)).slice(0, 3000);
  const dictationTimes = [];
  let parsed = 0;
  for (let run = 0; run < 15; run++) {
    const started = performance.now();
    const answer = await call(server, '/functions/v1/receita-texto', { method: 'POST', body: { text }, token });
    dictationTimes.push(performance.now() - started);
    parsed = answer.items?.length ?? 0;
  }
  console.log(`receita-texto (3,000 characters, ${parsed} items): median ${median(dictationTimes).toFixed(1)} ms, p95 ${percentile(dictationTimes, 0.95).toFixed(1)} ms over 15 calls`);

  // nutra_usage: 100,000 items in 334 prescriptions of the last 12 months.
  const seeded = performance.now();
  const prescriptions = Array.from({ length: 334 }, (_, i) => row({ patient_id: patient.id, issued_on: day(-(i % 360)), formulas }));
  await insertAll(server, token, 'prescriptions', prescriptions);
  let itemCount = 0;
  for (const [i, prescription] of prescriptions.entries()) {
    const count = Math.min(300, 100_000 - itemCount);
    if (count <= 0) break;
    await call(server, '/rest/v1/rpc/save_prescription_items', { method: 'POST', body: { p_prescription_id: prescription.id, p_items: items(count, i) }, token });
    itemCount += count;
  }
  console.log(`seeded ${prescriptions.length} prescriptions with ${itemCount} items in ${((performance.now() - seeded) / 1000).toFixed(1)} s`);
  const usageTimes = [];
  let usageRows = 0;
  for (let run = 0; run < 7; run++) {
    const started = performance.now();
    const answer = await call(server, '/rest/v1/rpc/nutra_usage', { method: 'POST', body: {}, token });
    usageTimes.push(performance.now() - started);
    usageRows = answer.length;
  }
  console.log(`nutra_usage (${itemCount} items, ${usageRows} nutraceuticals): median ${median(usageTimes).toFixed(1)} ms over 7 calls`);
} finally {
  await server.stop();
}
