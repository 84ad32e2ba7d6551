// Uploads go to disk as they arrive: a large file sent whole or as a form comes back byte for
// byte, the server's memory does not grow by the file's size, the bucket's limit stops a body
// sent without a length while it streams, and no spooled body is left behind.
import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { publicKey, signedInUser, startTestServer } from '../support.js';

const root = mkdtempSync(join(tmpdir(), 'pradelo-uploads-'));
const dataDir = join(root, 'data');
const mebibyte = 1024 * 1024;
let server;
let vet;
let clinicId;
let token;

before(async () => {
  server = await startTestServer({}, { dataDir });
  vet = await signedInUser(server, 'envios@clinica.test', 'Lua1999cao');
  clinicId = (await vet.rpc('create_clinic', { p_clinic_name: 'Envios', p_full_name: 'Ana', p_crmv: null })).data;
  token = (await vet.auth.getSession()).data.session.access_token;
});
after(async () => {
  await server?.stop();
  rmSync(root, { recursive: true, force: true });
});

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
const peakMemory = () => Number(/VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${server.pid}/status`, 'utf8'))[1]) * 1024;
const objectUrl = (path) => `${server.url}/storage/v1/object/exames/${path}`;
const readUrl = (path) => `${server.url}/storage/v1/object/authenticated/exames/${path}`;
const auth = () => ({ apikey: publicKey, authorization: `Bearer ${token}` });

async function download(path) {
  const response = await fetch(readUrl(path), { headers: auth() });
  assert.equal(response.status, 200, `download ${path}`);
  return Buffer.from(await response.arrayBuffer());
}

test('a large file whole and as a form comes back byte for byte, memory stays flat', async () => {
  const bytes = randomBytes(15 * mebibyte);
  const before = peakMemory();
  const whole = await fetch(objectUrl(`${clinicId}/inteiro.png`), {
    method: 'POST', headers: { ...auth(), 'content-type': 'image/png' }, body: bytes,
  });
  assert.equal(whole.status, 200, await whole.text());
  assert.ok(peakMemory() - before < 8 * mebibyte, `peak memory grew by ${((peakMemory() - before) / mebibyte).toFixed(1)} MiB`);

  const form = new FormData();
  form.append('cacheControl', '3600');
  form.append('', new Blob([bytes], { type: 'image/png' }), 'formulario.png');
  const asForm = await fetch(objectUrl(`${clinicId}/formulario.png`), { method: 'POST', headers: auth(), body: form });
  assert.equal(asForm.status, 200, await asForm.text());

  for (const name of ['inteiro.png', 'formulario.png']) assert.equal(sha(await download(`${clinicId}/${name}`)), sha(bytes), name);
});

test('a client cannot name a file of the server as its body', async () => {
  const path = `${clinicId}/pequeno.png`;
  const answer = await fetch(objectUrl(path), {
    method: 'POST', headers: { ...auth(), 'content-type': 'image/png', 'x-pradelo-body-file': '/etc/passwd' }, body: 'abc',
  });
  assert.equal(answer.status, 200);
  assert.equal((await download(path)).toString(), 'abc');
});

test('a body sent without a length is stopped at the bucket limit while it streams', async () => {
  const chunk = randomBytes(mebibyte);
  let sent = 0;
  const body = new ReadableStream({
    pull(controller) {
      if (sent >= 40) return controller.close();
      sent += 1;
      controller.enqueue(chunk);
    },
  });
  const answer = await fetch(objectUrl(`${clinicId}/grande.png`), {
    method: 'POST', headers: { ...auth(), 'content-type': 'image/png' }, body, duplex: 'half',
  }).catch((error) => ({ status: 0, error }));
  assert.ok(answer.status === 413 || answer.status === 0, `answered ${answer.status}`);
  assert.ok(sent < 40, 'the whole body was read');
  const missing = await fetch(readUrl(`${clinicId}/grande.png`), { headers: auth() });
  assert.notEqual(missing.status, 200);
  assert.deepEqual(readdirSync(join(dataDir, 'storage', '.incoming')).filter((name) => name.startsWith('upload-')), []);
});
