// Two server processes on one PostgreSQL database (run by `make test-postgres`): what one
// process grants or ends holds on the other at once. Skipped on SQLite, whose install is one process.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { publicKey, signedInUser, sleep, startTestServer } from '../support.js';

const onPostgres = Boolean(process.env.PRADELO_TEST_POSTGRES);
const skip = onPostgres ? false : 'two processes share a database only on PostgreSQL (make test-postgres)';
const password = 'Lua1999cao';
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

let folder, a, b, vet, clinic;

before(async () => {
  if (!onPostgres) return;
  // One data directory: the same database (tests/support/server.js) and the same files folder.
  folder = mkdtempSync(join(tmpdir(), 'pradelo-two-'));
  a = await startTestServer({}, { dataDir: join(folder, 'data') });
  b = await startTestServer({}, { dataDir: join(folder, 'data') });
  vet = await signedInUser(a, 'dois@a.test', password);
  clinic = (await vet.rpc('create_clinic', { p_clinic_name: 'Duas', p_full_name: 'Vera', p_crmv: null })).data;
});
after(async () => {
  await a?.stop();
  await b?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const call = (server, path, { token, method = 'GET', body } = {}) => fetch(`${server.url}${path}`, {
  method,
  headers: { apikey: publicKey, 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
  body: body === undefined ? undefined : JSON.stringify(body),
});

const signIn = async (server) => (await call(server, '/auth/v1/token?grant_type=password', {
  method: 'POST', body: { email: 'dois@a.test', password },
})).json();

test('a token from one process works on the other; a sign-out on one ends access on both', { skip }, async () => {
  const session = await signIn(a);
  const read = await call(b, `/rest/v1/clinics?select=id&id=eq.${clinic}`, { token: session.access_token });
  assert.equal(read.status, 200);
  assert.deepEqual(await read.json(), [{ id: clinic }]);
  assert.equal((await call(a, '/auth/v1/logout?scope=local', { method: 'POST', token: session.access_token })).status, 204);
  assert.equal((await call(b, '/rest/v1/clinics?select=id', { token: session.access_token })).status, 401);
});

test('a refresh token rotated on one process and replayed on the other after the grace ends the session', { skip }, async () => {
  const first = await signIn(a);
  const rotated = await (await call(a, '/auth/v1/token?grant_type=refresh_token', {
    method: 'POST', body: { refresh_token: first.refresh_token },
  })).json();
  assert.ok(rotated.access_token);
  await sleep(2200);
  const replay = await call(b, '/auth/v1/token?grant_type=refresh_token', { method: 'POST', body: { refresh_token: first.refresh_token } });
  assert.equal(replay.status, 400);
  const next = await call(a, '/auth/v1/token?grant_type=refresh_token', { method: 'POST', body: { refresh_token: rotated.refresh_token } });
  assert.equal(next.status, 400);
  assert.equal((await call(b, '/rest/v1/clinics?select=id', { token: rotated.access_token })).status, 401);
});

test('a file sent through one process is signed and downloaded through the other', { skip }, async () => {
  const path = `${clinic}/paciente-1/foto.png`;
  assert.equal((await vet.storage.from('fotos').upload(path, png, { contentType: 'image/png' })).error, null);
  const session = await signIn(b);
  const signed = await (await call(b, `/storage/v1/object/sign/fotos/${path}`, {
    method: 'POST', token: session.access_token, body: { expiresIn: 60 },
  })).json();
  assert.ok(signed.signedURL, JSON.stringify(signed));
  const download = await fetch(`${b.url}/storage/v1${signed.signedURL}`);
  assert.equal(download.status, 200);
  assert.deepEqual(Buffer.from(await download.arrayBuffer()), png);
});

test('wrong passwords spread over both processes are limited as on one', { skip }, async () => {
  await signedInUser(a, 'tentativas@a.test', password);
  const attempt = (server, secret) => call(server, '/auth/v1/token?grant_type=password', {
    method: 'POST', body: { email: 'tentativas@a.test', password: secret },
  });
  const statuses = [];
  for (let i = 0; i < 11; i += 1) statuses.push((await attempt(i % 2 ? b : a, `Errada${i}x`)).status);
  assert.deepEqual(statuses, [...Array(10).fill(400), 429]);
  assert.equal((await attempt(a, password)).status, 429, 'the right password waits for the window too');
});
