// The menu editor's nutrient table in Chromium: a 30-food menu with its requirement profile and
// every group shown; a keystroke in a nutrient's "%" field, from the key to the next frame with
// the table repainted (goal ≤ 16 ms, median and p95). The table's chain reads the menu the editor
// keeps open in the engine session.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { call, median, password, percentile, veterinarianWithClinic } from '../support.mjs';
import { acceptTerms } from '../../tests/e2e/flows.js';
import { startServer } from '../../tests/e2e/harness.js';
import { root } from '../../tests/support/server.js';

const require = createRequire(join(root, 'tests/e2e/package.json'));
const { chromium } = require('playwright-core');

const email = 'tabela@bench.test';
const keystrokes = 40;
const goalMs = 16;

async function seed(server) {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const insert = (table, row) => call(server, `/rest/v1/${table}`, { method: 'POST', body: { id: crypto.randomUUID(), clinic_id: clinicId, ...row }, token, prefer: 'return=representation' }).then((rows) => rows[0]);
  const foods = await call(server, '/rest/v1/foods?select=id&kind=eq.alimento&order=name&limit=30', { token });
  const [profile] = await call(server, `/rest/v1/requirement_profiles?name=like.${encodeURIComponent('FEDIAF 2025 · Cão adulto*')}&select=id&limit=1`, { token });
  const patient = await insert('patients', { name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto', diseases: ['cao_drc_1'] });
  await insert('patient_weights', { patient_id: patient.id, measured_on: '2026-12-01', weight_kg: 12 });
  const menu = await insert('menus', { patient_id: patient.id, name: 'Trinta alimentos', target_kcal: 700, atwater: 'padrao', requirement_profile_id: profile.id });
  await call(server, '/rest/v1/rpc/save_menu_items', { method: 'POST', body: { p_menu_id: menu.id, p_items: foods.map((food) => ({ food_id: food.id, grams: 20, price_per_100g: null })) }, token });
  return { patient, menu };
}

function watchKeys() {
  window.__keys = [];
  document.addEventListener(
    'keydown',
    (event) => {
      const down = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - down), 0));
    },
    true,
  );
}

const server = await startServer({ args: [`--seed-dir=${join(root, 'server/seed')}`] });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const { patient, menu } = await seed(server);
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 900 } });
  await context.addInitScript(watchKeys);
  const page = await context.newPage();
  await page.goto(`${server.url}/`);
  await page.getByLabel('E-mail').fill(email);
  await page.getByLabel('Senha').fill(password);
  await page.locator('form').getByRole('button', { name: 'Entrar' }).click();
  await acceptTerms(page);
  await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();

  await page.goto(`${server.url}/#/pacientes/${patient.id}/cardapios/${menu.id}`);
  await page.getByRole('heading', { name: 'Nutrientes da dieta' }).waitFor();
  await page.locator('.pd-results-table').getByRole('button', { name: /^Todos/ }).click();
  const field = page.getByLabel('% de Cálcio', { exact: true });
  await field.click();
  const rows = await page.locator('.pd-results-nutrients tbody tr').count();
  await page.evaluate(() => {
    window.__keys = [];
  });
  for (let i = 0; i < keystrokes; i++) {
    await page.keyboard.press(i % 2 ? 'Backspace' : '5');
    await page.waitForTimeout(30);
  }
  await page.waitForFunction((n) => window.__keys.length >= n, keystrokes);
  const keys = await page.evaluate(() => window.__keys);
  console.log(`nutrient table after a "%" keystroke (30 foods, ${rows} rows): median ${median(keys).toFixed(1)} ms, p95 ${percentile(keys, 0.95).toFixed(1)} ms  [goal ≤ ${goalMs} ms]`);
} finally {
  await browser.close();
  await server.stop();
}
