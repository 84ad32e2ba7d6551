// Working without internet, with the offline switch on in a plain browser: writes are kept on
// this computer, reads come from what was seen plus what was typed, and everything is sent when
// the connection comes back. Requests go through the client's own backend client, as the
// screens will send them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { newVeterinarian, otherSession } from '../flows.js';
import { keepScreenshotOnFailure, launchBrowser, startServer } from '../harness.js';

const email = 'offline.e2e@clinica.com.br';
const offlineNotice = 'Sem internet: dá para continuar cadastrando pacientes, pesos, anamneses e cardápios.';

let server;
let browser;
let context;
let page;
let clinicId;
let colleague;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  context = await browser.newContext({ locale: 'pt-BR' });
  await context.addInitScript(() => localStorage.setItem('pd-teste-offline', '1'));
  page = await context.newPage();
  clinicId = await newVeterinarian(page, server, email, 'Clínica Sem Fio');
  colleague = await otherSession(server, email);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const step = (name, body) => keepScreenshotOnFailure(page, name, body);

// One call of the page's backend client: table, action and its arguments.
function call(request) {
  return page.evaluate(async ({ table, action, row, match, single, order }) => {
    const db = window.__pradeloBackend;
    let query;
    if (action === 'insert') query = db.from(table).insert(row).select();
    else if (action === 'update') query = db.from(table).update(row).match(match).select();
    else query = db.from(table).select('*').match(match ?? {});
    if (order) query = query.order(order);
    if (single) query = query.single();
    const { data, error, status } = await query;
    return { data, status, error: error ? { message: error.message, code: error.code } : null };
  }, request);
}

// Any answered request tells the client the connection is back.
async function reconnect() {
  await context.setOffline(false);
  await call({ table: 'clinics', action: 'select', match: { id: clinicId } });
}

const today = () => new Date().toISOString().slice(0, 10);

test('a patient created offline opens, lists and takes a weight, and reaches the server later', () =>
  step('offline-patient', async () => {
    await context.setOffline(true);
    const created = await call({ table: 'patients', action: 'insert', row: { clinic_id: clinicId, name: 'Rex', species: 'cao' }, single: true });
    assert.equal(created.error, null, JSON.stringify(created.error));
    const id = created.data.id;
    assert.match(id, /^[0-9a-f-]{36}$/);

    const opened = await call({ table: 'patients', action: 'select', match: { id }, single: true });
    assert.equal(opened.data?.name, 'Rex');
    const listed = await call({ table: 'patients', action: 'select', match: { clinic_id: clinicId }, order: 'name' });
    assert.deepEqual(listed.data.map((row) => row.name), ['Rex']);

    const weighed = await call({ table: 'patient_weights', action: 'insert', row: { clinic_id: clinicId, patient_id: id, measured_on: today(), weight_kg: 12.5 } });
    assert.equal(weighed.error, null, JSON.stringify(weighed.error));
    const weights = await call({ table: 'patient_weights', action: 'select', match: { patient_id: id } });
    assert.deepEqual(weights.data.map((row) => Number(row.weight_kg)), [12.5]);

    await page.getByText(offlineNotice, { exact: false }).waitFor();
    await page.getByText('2 alterações esperando a internet.').waitFor();

    await reconnect();
    await page.getByText('2 alterações feitas sem internet foram enviadas.').waitFor();
    const onServer = await colleague(`patient_weights?patient_id=eq.${id}&select=weight_kg`);
    assert.deepEqual(onServer.data.map((row) => Number(row.weight_kg)), [12.5]);
    await page.getByRole('button', { name: 'Fechar' }).click();
  }));

test('a menu edited offline while a colleague edits it online is kept as a copy, with a notice', () =>
  step('menu-conflict', async () => {
    const patient = await call({ table: 'patients', action: 'insert', row: { clinic_id: clinicId, name: 'Thor', species: 'cao' }, single: true });
    const menu = await call({ table: 'menus', action: 'insert', row: { clinic_id: clinicId, patient_id: patient.data.id, name: 'Dieta do Thor' }, single: true });
    assert.equal(menu.error, null, JSON.stringify(menu.error));
    const menuId = menu.data.id;
    await call({ table: 'menus', action: 'select', match: { id: menuId }, single: true });

    await context.setOffline(true);
    const edited = await call({ table: 'menus', action: 'update', row: { name: 'Dieta do Thor nova' }, match: { id: menuId } });
    assert.equal(edited.error, null, JSON.stringify(edited.error));
    const changed = await colleague(`menus?id=eq.${menuId}`, { method: 'PATCH', body: { name: 'Dieta do Thor (colega)' } });
    assert.equal(changed.status, 200);

    await reconnect();
    const dayMonth = await page.evaluate(() => new Date().toLocaleDateString('pt-BR', { day: '2-digit', month: '2-digit' }));
    const copyName = `Dieta do Thor nova (feito sem internet, ${dayMonth})`;
    await page.getByText(`O cardápio "Dieta do Thor (colega)" foi alterado por outra pessoa enquanto você estava sem internet. A sua versão foi salva como "${copyName}".`).waitFor();
    const menus = await colleague(`menus?patient_id=eq.${patient.data.id}&select=name&order=name`);
    assert.deepEqual(menus.data.map((row) => row.name), ['Dieta do Thor (colega)', copyName]);
    await page.getByRole('button', { name: 'Fechar' }).click();
  }));

test('a refused entry is dropped with its notice and the entries after it are sent', () =>
  step('refused-entry', async () => {
    const patient = await call({ table: 'patients', action: 'insert', row: { clinic_id: clinicId, name: 'Mia', species: 'gato' }, single: true });
    await context.setOffline(true);
    await call({ table: 'patient_weights', action: 'insert', row: { clinic_id: clinicId, patient_id: patient.data.id, measured_on: today(), weight_kg: -1 } });
    await call({ table: 'patient_weights', action: 'insert', row: { clinic_id: clinicId, patient_id: patient.data.id, measured_on: today(), weight_kg: 4.2 } });
    await reconnect();
    await page.getByText('Uma alteração feita sem internet não foi aceita pelo servidor e foi descartada (patient_weights).').waitFor();
    await page.getByText('A alteração feita sem internet foi enviada.').waitFor();
    const weights = await colleague(`patient_weights?patient_id=eq.${patient.data.id}&select=weight_kg`);
    assert.deepEqual(weights.data.map((row) => Number(row.weight_kg)), [4.2]);
    await page.getByRole('button', { name: 'Fechar' }).click();
  }));

test('a server answering 503 stops the replay, and "Enviar agora" sends the rest', () =>
  step('replay-503', async () => {
    await context.setOffline(true);
    for (const name of ['Bolt', 'Nina']) {
      await call({ table: 'patients', action: 'insert', row: { clinic_id: clinicId, name, species: 'cao' } });
    }
    let refused = 0;
    let answered503;
    const replayHit503 = new Promise((resolve) => { answered503 = resolve; });
    await page.route('**/rest/v1/patients*', async (route) => {
      if (route.request().method() === 'POST' && refused === 0) {
        refused++;
        await route.fulfill({ status: 503, contentType: 'application/json', body: '{"message":"manutenção"}' });
        answered503();
        return;
      }
      await route.continue();
    });
    await reconnect();
    await replayHit503;
    await page.getByText('2 alterações feitas sem internet ainda não foram enviadas.').waitFor();
    await page.getByText('Enviando as alterações feitas sem internet…').waitFor({ state: 'detached' });
    assert.equal(refused, 1);
    await page.unroute('**/rest/v1/patients*');
    await page.getByRole('button', { name: 'Enviar agora' }).click();
    await page.getByText('2 alterações feitas sem internet foram enviadas.').waitFor();
    const names = await colleague(`patients?clinic_id=eq.${clinicId}&name=in.(Bolt,Nina)&select=name&order=name`);
    assert.deepEqual(names.data.map((row) => row.name), ['Bolt', 'Nina']);
    await page.getByRole('button', { name: 'Fechar' }).click();
  }));

test('a prescription cannot be saved offline and says so', () =>
  step('prescription-offline', async () => {
    const patient = await call({ table: 'patients', action: 'select', match: { clinic_id: clinicId, name: 'Rex' }, single: true });
    await context.setOffline(true);
    const saved = await call({ table: 'prescriptions', action: 'insert', row: { clinic_id: clinicId, patient_id: patient.data.id, issued_on: today() } });
    assert.match(saved.error?.message ?? '', /Failed to fetch|NetworkError/);
    await page.getByText('Sem internet:', { exact: false }).waitFor();
    assert.equal(await page.getByText('esperando a internet').count(), 0);
    await reconnect();
  }));

test('what was typed offline survives a reload and is sent afterwards', () =>
  step('offline-reload', async () => {
    // Only the data service is down, so the page itself can still be reloaded.
    await page.route('**/rest/v1/**', (route) => route.abort('internetdisconnected'));
    await call({ table: 'patients', action: 'insert', row: { clinic_id: clinicId, name: 'Bidu', species: 'cao' } });
    await page.reload();
    await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
    await page.getByText('1 alteração esperando a internet.').waitFor();
    await page.unroute('**/rest/v1/**');
    await call({ table: 'clinics', action: 'select', match: { id: clinicId } });
    await page.getByText('A alteração feita sem internet foi enviada.').waitFor();
    const bidu = await colleague(`patients?clinic_id=eq.${clinicId}&name=eq.Bidu&select=name`);
    assert.equal(bidu.data.length, 1);
  }));

test('signing out with changes still waiting asks first, and staying keeps them', () =>
  step('sign-out-pending', async () => {
    await page.route('**/rest/v1/**', (route) => route.abort('internetdisconnected'));
    await call({ table: 'patients', action: 'insert', row: { clinic_id: clinicId, name: 'Pipoca', species: 'gato' } });
    const asked = new Promise((resolve) => page.once('dialog', async (dialog) => {
      resolve(dialog.message());
      await dialog.dismiss();
    }));
    await page.locator('.account-button').click();
    await page.getByRole('menuitem', { name: 'Sair' }).click();
    assert.match(await asked, /^Há 1 alteração feita sem internet que ainda não foi enviada\./);
    await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
    await page.unroute('**/rest/v1/**');
    await call({ table: 'clinics', action: 'select', match: { id: clinicId } });
    await page.getByText('A alteração feita sem internet foi enviada.').waitFor();
  }));
