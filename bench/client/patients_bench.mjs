// The patient list of a large clinic: 20,000 patients seeded through the data service, then in
// Chromium the time to the first rows, to the whole list, and from a keystroke in the search box to
// the filtered list; and the server's last-activity procedure called from Node.
import { call, insertAll, median, percentile, veterinarianWithClinic } from '../support.mjs';
// The browser scenarios' server: every browser counts as a confirmed computer.
import { startServer } from '../../tests/e2e/harness.js';
import { launchChromium, signIn, watchKeys } from './support.mjs';

const email = 'pacientes@bench.test';
const patientCount = 20_000;
const loads = 3;
const activityCalls = 7;
const goals = { firstRowsMs: 1000, wholeListMs: 6000, keystrokeP95Ms: 100, activityMs: 300 };

const petNames = ['Luna', 'Mel', 'Thor', 'Nina', 'Bob', 'Amora', 'Fred', 'Pipoca', 'Simba', 'Lola', 'Bidu', 'Jade', 'Tom', 'Maya', 'Zeus', 'Belinha'];
const firstNames = ['Ana', 'João', 'Maria', 'Pedro', 'Carla', 'Lucas', 'Júlia', 'Rafael', 'Beatriz', 'Tiago', 'Sofia', 'Bruno'];
const lastNames = ['Silva', 'Souza', 'Oliveira', 'Santos', 'Pereira', 'Costa', 'Rodrigues', 'Almeida', 'Nascimento', 'Lima'];

/** A veterinarian with a clinic of 20,000 patients, some with weights and menus of their own. */
async function seed(server) {
  const { token, clinicId } = await veterinarianWithClinic(server, email);
  const breeds = (await call(server, '/rest/v1/breeds?select=id,species&limit=200', { token })) ?? [];
  const breedsOf = { cao: breeds.filter((b) => b.species === 'cao'), gato: breeds.filter((b) => b.species === 'gato') };

  const tutors = Array.from({ length: 8000 }, (_, i) => ({
    id: crypto.randomUUID(),
    clinic_id: clinicId,
    full_name: `${firstNames[i % firstNames.length]} ${lastNames[(i * 7) % lastNames.length]} ${i}`,
    phone: i % 3 ? `(11) 9${String(10_000_000 + i).slice(-8)}` : null,
  }));
  const patients = Array.from({ length: patientCount }, (_, i) => {
    const species = i % 3 ? 'cao' : 'gato';
    const choices = breedsOf[species];
    return {
      id: crypto.randomUUID(),
      clinic_id: clinicId,
      tutor_id: tutors[i % tutors.length].id,
      name: `${petNames[i % petNames.length]} ${i}`,
      species,
      sex: i % 2 ? 'macho' : 'femea',
      birth_date: `${2010 + (i % 15)}-${String(1 + (i % 12)).padStart(2, '0')}-15`,
      breed_id: choices.length && i % 4 ? choices[i % choices.length].id : null,
    };
  });
  const weights = patients.filter((_, i) => i % 3 === 0).map((patient, i) => ({
    id: crypto.randomUUID(),
    clinic_id: clinicId,
    patient_id: patient.id,
    measured_on: `2026-0${1 + (i % 9)}-10`,
    weight_kg: 3 + (i % 40),
  }));
  const menus = patients.filter((_, i) => i % 7 === 0).map((patient, i) => ({
    id: crypto.randomUUID(),
    clinic_id: clinicId,
    patient_id: patient.id,
    name: `Cardápio ${i}`,
  }));
  const started = performance.now();
  await insertAll(server, token, 'tutors', tutors);
  await insertAll(server, token, 'patients', patients);
  await insertAll(server, token, 'patient_weights', weights);
  await insertAll(server, token, 'menus', menus);
  console.log(
    `seeded ${patients.length} patients, ${tutors.length} tutors, ${weights.length} weights, ${menus.length} menus, ` +
      `${breeds.length ? 'with' : 'without'} breeds in ${((performance.now() - started) / 1000).toFixed(1)} s`,
  );
  return { token, clinicId };
}

// Marks, in the page's own clock, the first patient row and the moment the count of all patients shows.
function watchList(total) {
  window.__list = {};
  new MutationObserver(() => {
    const marks = window.__list;
    if (marks.firstRows === undefined && document.querySelector('.pd-patient-row')) marks.firstRows = performance.now();
    const count = document.querySelector('.pd-page-header-subtitle')?.textContent ?? '';
    if (marks.whole === undefined && /pacientes ativos/.test(count) && count.replace(/\D/g, '') === String(total)) marks.whole = performance.now();
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

const server = await startServer();
const browser = await launchChromium();
try {
  const { token, clinicId } = await seed(server);

  const activity = [];
  let activityRows = 0;
  for (let run = 0; run < activityCalls; run++) {
    const started = performance.now();
    const answer = await call(server, '/rest/v1/rpc/patient_last_activity', { method: 'POST', body: { p_clinic: clinicId }, token });
    activity.push(performance.now() - started);
    activityRows = answer.length;
  }

  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 900 } });
  await context.addInitScript(watchList, patientCount);
  // From the key going down to the frame after the list re-rendered for it.
  await context.addInitScript(watchKeys);
  const signInPage = await context.newPage();
  await signIn(signInPage, server, email);
  await signInPage.close();

  const firstRows = [];
  const whole = [];
  let page;
  for (let run = 0; run < loads; run++) {
    await page?.close();
    // The session stays in the context; each load is a new page opening the list.
    page = await context.newPage();
    await page.goto(`${server.url}/#/pacientes`);
    await page.waitForFunction(() => window.__list.whole !== undefined && window.__list.firstRows !== undefined, null, { timeout: 120_000 });
    const marks = await page.evaluate(() => window.__list);
    firstRows.push(marks.firstRows);
    whole.push(marks.whole);
  }

  const search = page.getByRole('searchbox');
  await search.click();
  await page.evaluate(() => {
    window.__keys = [];
  });
  const typed = ['luna 1', 'souza', 'thor 19'];
  for (const text of typed) {
    for (const key of [...text, ...[...text].map(() => 'Backspace')]) {
      const before = await page.evaluate(() => window.__keys.length);
      await page.keyboard.press(key === ' ' ? 'Space' : key);
      await page.waitForFunction((count) => window.__keys.length > count, before);
    }
  }
  const keys = await page.evaluate(() => window.__keys);
  await search.fill('thor 19');
  const filtered = await page.locator('.pd-patient-row').count();

  console.log(`patients list, first rows: median ${median(firstRows).toFixed(0)} ms over ${loads} loads  [goal ≤ ${goals.firstRowsMs} ms]`);
  console.log(`patients list, whole list of ${patientCount}: median ${median(whole).toFixed(0)} ms  [goal ≤ ${goals.wholeListMs} ms]`);
  console.log(
    `search keystroke to filtered list: median ${median(keys).toFixed(0)} ms, p95 ${percentile(keys, 0.95).toFixed(0)} ms over ${keys.length} keystrokes ` +
      `(${filtered} row(s) shown for "thor 19")  [goal p95 ≤ ${goals.keystrokeP95Ms} ms]`,
  );
  console.log(
    `patient_last_activity (${activityRows} rows): median ${median(activity).toFixed(0)} ms over ${activityCalls} calls  [goal ≤ ${goals.activityMs} ms]`,
  );
} finally {
  await browser.close();
  await server.stop();
}
