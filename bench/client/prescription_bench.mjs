// The prescription editor with 30 catalog items in 9 formulas, in Chromium: from a keystroke in a
// quantity to the frame after the editor re-rendered for it (goal ≤ 16 ms, one frame).
import { call, insertAll, median, percentile, veterinarianWithClinic } from '../support.mjs';
// The browser scenarios' server: every browser counts as a confirmed computer.
import { startServer } from '../../tests/e2e/harness.js';
import { launchChromium, signIn, watchKeys } from './support.mjs';

const email = 'editor.receitas@bench.test';
const goalMs = 16;

async function seed(server) {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const row = (values) => ({ id: crypto.randomUUID(), clinic_id: clinicId, ...values });
  const patient = row({ name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto' });
  await insertAll(server, token, 'patients', [patient]);
  await insertAll(server, token, 'patient_weights', [row({ patient_id: patient.id, measured_on: new Date().toISOString().slice(0, 10), weight_kg: 12.5 })]);
  const nutras = Array.from({ length: 30 }, (_, i) => row({ name: `Ativo ${String(i).padStart(2, '0')}`, unit: 'mg', dose_min_per_kg: 1 + (i % 4), dose_max_per_kg: 3 + (i % 4) }));
  await insertAll(server, token, 'nutraceuticals', nutras);
  const formulas = Array.from({ length: 9 }, (_, i) => ({ route: 'oral', vehicle: 'Cápsulas', qsp: '60 doses', dosage: `${i + 1} dose ao dia`, days: 30, perDay: 2 }));
  const rx = row({ patient_id: patient.id, issued_on: new Date().toISOString().slice(0, 10), formulas, dose_weight_kg: 12.5 });
  await insertAll(server, token, 'prescriptions', [rx]);
  const items = nutras.map((nutra, i) => ({
    nutraceutical_id: nutra.id, name: nutra.name, quantity: String(12.5 * (1 + (i % 4))), unit: 'mg', administration: '', formula: (i % 9) + 1, recipe: 1, free_text: false,
  }));
  await call(server, '/rest/v1/rpc/save_prescription_items', { method: 'POST', body: { p_prescription_id: rx.id, p_items: items }, token });
  return { patientId: patient.id, rxId: rx.id };
}

const server = await startServer();
const browser = await launchChromium();
try {
  const { patientId, rxId } = await seed(server);
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 900 } });
  await context.addInitScript(watchKeys);
  const page = await context.newPage();
  await signIn(page, server, email);
  await page.goto(`${server.url}/#/pacientes/${patientId}/prescricoes/${rxId}`);
  const quantity = page.getByLabel('Qtd. de Ativo 00');
  await quantity.waitFor();
  await quantity.click();
  await page.keyboard.press('End');
  await page.evaluate(() => {
    window.__keys = [];
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metrics();
  for (let round = 0; round < 10; round++) {
    for (const key of ['1', '5', 'Backspace', 'Backspace']) {
      const before = await page.evaluate(() => window.__keys.length);
      await page.keyboard.press(key);
      await page.waitForFunction((count) => window.__keys.length > count, before);
    }
  }
  const keys = await page.evaluate(() => window.__keys);
  const after = await metrics();
  // Where a keystroke's time goes, per keystroke: the page's scripts, style and layout.
  const per = (name) => (((after[name] ?? 0) - (before[name] ?? 0)) * 1000) / keys.length;
  const items = await page.locator('.pd-rx-item').count();
  console.log(
    `prescription editor (${items} items, 9 formulas), keystroke in a quantity to the next frame: median ${median(keys).toFixed(1)} ms, ` +
      `p95 ${percentile(keys, 0.95).toFixed(1)} ms over ${keys.length} keystrokes  [goal ≤ ${goalMs} ms]; ` +
      `per keystroke: script ${per('ScriptDuration').toFixed(1)} ms, style ${per('RecalcStyleDuration').toFixed(1)} ms, layout ${per('LayoutDuration').toFixed(1)} ms`,
  );
} finally {
  await browser.close();
  await server.stop();
}
