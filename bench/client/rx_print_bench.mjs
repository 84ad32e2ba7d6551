// The prescription print page in Chromium: a 3-sheet, 30-item prescription, timed from opening the
// page to its verification code on the sheets (data read, sheets drawn, copy published).
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { call, median, password, veterinarianWithClinic } from '../support.mjs';
import { acceptTerms } from '../../tests/e2e/flows.js';
// The browser scenarios' server: every browser counts as a confirmed computer.
import { startServer } from '../../tests/e2e/harness.js';
import { root } from '../../tests/support/server.js';

const require = createRequire(join(root, 'tests/e2e/package.json'));
const { chromium } = require('playwright-core');

const email = 'impressao@bench.test';
const loads = 5;

const server = await startServer();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
try {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const row = (values) => ({ id: crypto.randomUUID(), clinic_id: clinicId, ...values });
  const patient = row({ name: 'Rex', species: 'cao' });
  await call(server, '/rest/v1/patients', { method: 'POST', body: patient, token, prefer: 'return=minimal' });
  const formulas = [1, 2, 3].map((n) => ({ title: `Fórmula ${n}`, route: 'oral', vehicle: 'Cápsulas', qsp: '60 doses', dosage: '1 dose 2x ao dia', days: 30, perDay: 2 }));
  const rx = row({ patient_id: patient.id, issued_on: new Date().toISOString().slice(0, 10), formulas });
  await call(server, '/rest/v1/prescriptions', { method: 'POST', body: rx, token, prefer: 'return=minimal' });
  const items = Array.from({ length: 30 }, (_, i) => ({ name: `Ativo ${i + 1}`, quantity: 10 + i, unit: 'mg', formula: (i % 3) + 1, recipe: (i % 3) + 1 }));
  await call(server, '/rest/v1/rpc/save_prescription_items', { method: 'POST', body: { p_prescription_id: rx.id, p_items: items }, token });

  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 900 } });
  const signIn = await context.newPage();
  await signIn.goto(`${server.url}/`);
  await signIn.getByLabel('E-mail').fill(email);
  await signIn.getByLabel('Senha').fill(password);
  await signIn.locator('form').getByRole('button', { name: 'Entrar' }).click();
  await acceptTerms(signIn);
  await signIn.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
  await signIn.close();

  const ready = [];
  for (let run = 0; run < loads; run++) {
    const page = await context.newPage();
    const started = performance.now();
    await page.goto(`${server.url}/#/pacientes/${patient.id}/prescricoes/${rx.id}/imprimir`);
    await page.locator('.pd-sheet').nth(2).locator('.pd-rxp-verify').getByText(/^Código /).waitFor({ timeout: 60_000 });
    ready.push(performance.now() - started);
    await page.close();
  }
  console.log(`prescription print (3 sheets, 30 items) ready with its code: median ${median(ready).toFixed(0)} ms over ${loads} loads (includes the 300 ms publication delay)`);
} finally {
  await browser.close();
  await server.stop();
}
