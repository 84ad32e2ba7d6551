// Plans and prints in Chromium: opening the owner's print of a 30-food menu and the print of a
// 10-menu combined plan until the sheet is drawn (goal ≤ 1 s each), and the plan screen's
// recompute after a share is typed, from the key to the next frame (goal ≤ 16 ms).
import { join } from 'node:path';
import { call, median, percentile, veterinarianWithClinic } from '../support.mjs';
import { startServer } from '../../tests/e2e/harness.js';
import { root } from '../../tests/support/server.js';
import { launchChromium, signIn, watchKeys } from './support.mjs';

const email = 'planos@bench.test';
const opens = 5;
const keystrokes = 20;
const goals = { menuPrintMs: 1000, planPrintMs: 1000, recomputeMs: 16 };

async function seed(server) {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const insert = (table, row) => call(server, `/rest/v1/${table}`, { method: 'POST', body: { id: crypto.randomUUID(), clinic_id: clinicId, ...row }, token, prefer: 'return=representation' }).then((rows) => rows[0]);
  const foods = await call(server, '/rest/v1/foods?select=id&kind=eq.alimento&order=name&limit=60', { token });
  const patient = await insert('patients', { name: 'Rex', species: 'cao', birth_date: '2019-05-02', life_stage: 'adulto' });
  await insert('patient_weights', { patient_id: patient.id, measured_on: '2026-12-01', weight_kg: 12 });
  const menu = async (name, items) => {
    const row = await insert('menus', { patient_id: patient.id, name, meals_per_day: 2, target_kcal: 700, atwater: 'padrao' });
    await call(server, '/rest/v1/rpc/save_menu_items', { method: 'POST', body: { p_menu_id: row.id, p_items: items.map((food) => ({ food_id: food.id, grams: 20, price_per_100g: null })) }, token });
    return row;
  };
  const big = await menu('Trinta alimentos', foods.slice(0, 30));
  const menus = [];
  for (let i = 0; i < 10; i++) menus.push(await menu(`Cardápio ${i + 1}`, foods.slice(i * 5, i * 5 + 5)));
  const plan = await insert('food_plans', { patient_id: patient.id, name: 'Dez cardápios', mode: 'combinado', target_kcal: 700 });
  await call(server, '/rest/v1/rpc/save_food_plan_menus', { method: 'POST', body: { p_plan_id: plan.id, p_menus: menus.map((m) => ({ menu_id: m.id, share_pct: 10, days: null })) }, token });
  return { patient, big, plan };
}

const server = await startServer({ args: [`--seed-dir=${join(root, 'server/seed')}`] });
const browser = await launchChromium();
try {
  const { patient, big, plan } = await seed(server);
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 900 } });
  await context.addInitScript(watchKeys);
  const signInPage = await context.newPage();
  await signIn(signInPage, server, email);
  await signInPage.close();

  // From the navigation's start to the sheet with every row drawn, in the page's own clock.
  const timeToSheet = async (path, ready) => {
    const times = [];
    for (let run = 0; run < opens; run++) {
      const page = await context.newPage();
      await page.goto(`${server.url}/#${path}`);
      await page.waitForFunction(ready, null, { timeout: 60_000 });
      times.push(await page.evaluate(() => performance.now()));
      await page.close();
    }
    return median(times);
  };
  const menuMs = await timeToSheet(`/pacientes/${patient.id}/cardapios/${big.id}/imprimir`, () => document.querySelectorAll('.pd-sheet .pd-plan-print-table tbody tr').length === 30);
  const planMs = await timeToSheet(`/pacientes/${patient.id}/planos/${plan.id}/imprimir`, () => document.querySelectorAll('.pd-sheet .pd-plan-print-menu').length === 10);

  const page = await context.newPage();
  await page.goto(`${server.url}/#/pacientes/${patient.id}/planos/${plan.id}`);
  const share = page.getByLabel('Parte (%) de Cardápio 1', { exact: true });
  await page.getByRole('heading', { name: 'Nutrientes do plano' }).waitFor();
  await share.click();
  await page.evaluate(() => {
    window.__keys = [];
  });
  for (let i = 0; i < keystrokes; i++) {
    await page.keyboard.press(i % 2 ? 'Backspace' : '5');
    await page.waitForTimeout(30);
  }
  await page.waitForFunction((n) => window.__keys.length >= n, keystrokes);
  const keys = await page.evaluate(() => window.__keys);

  console.log(`menu print of 30 foods to a ready sheet: median ${menuMs.toFixed(0)} ms of ${opens}  [goal ≤ ${goals.menuPrintMs} ms]`);
  console.log(`plan print of 10 menus to a ready sheet: median ${planMs.toFixed(0)} ms of ${opens}  [goal ≤ ${goals.planPrintMs} ms]`);
  console.log(`plan screen recompute after a share change (10 menus): median ${median(keys).toFixed(1)} ms, p95 ${percentile(keys, 0.95).toFixed(1)} ms  [goal ≤ ${goals.recomputeMs} ms]`);
} finally {
  await browser.close();
  await server.stop();
}
