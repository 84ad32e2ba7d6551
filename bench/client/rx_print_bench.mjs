// The prescription print page in Chromium: a 3-sheet, 30-item prescription, timed from opening the
// page to its verification code on the sheets (data read, sheets drawn, copy published).
import { median, threeSheetPrescription, veterinarianWithClinic } from '../support.mjs';
// The browser scenarios' server: every browser counts as a confirmed computer.
import { startServer } from '../../tests/e2e/harness.js';
import { launchChromium, signIn } from './support.mjs';

const email = 'impressao@bench.test';
const loads = 5;

const server = await startServer();
const browser = await launchChromium();
try {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const { patient, rx } = await threeSheetPrescription(server, token, clinicId);

  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 900 } });
  const signInPage = await context.newPage();
  await signIn(signInPage, server, email);
  await signInPage.close();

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
