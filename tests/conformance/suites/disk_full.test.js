// A disk that stops taking writes: the server is held to a 4 KiB file-size limit (prlimit on its
// process, so every write past that offset fails as on a full or failing disk). Writes answer a
// clean refusal with a message the client shows, nothing refused is stored, reads go on, and
// writes work again once the limit is lifted, without a restart.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { after, before, test } from 'node:test';
import { publicKey, signedInUser, startTestServer } from '../support.js';

const password = 'Lua1999cao';
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
let server;
let vet;
let clinicId;
let token;

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'disco@clinica.test', password);
  clinicId = (await vet.rpc('create_clinic', { p_clinic_name: 'Disco', p_full_name: 'Ana', p_crmv: null })).data;
  token = (await vet.auth.getSession()).data.session.access_token;
});
after(async () => {
  limitFileSize('unlimited');
  await server?.stop();
});

function limitFileSize(bytes) {
  if (server) execFileSync('prlimit', ['--pid', String(server.pid), `--fsize=${bytes}:unlimited`]);
}

async function call(method, path, body, headers = {}) {
  const response = await fetch(`${server.url}${path}`, {
    method,
    headers: { apikey: publicKey, authorization: `Bearer ${token}`, 'content-type': 'application/json', ...headers },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: response.status, retryAfter: response.headers.get('retry-after'), body: await response.json().catch(() => null) };
}

const refusal = /^O servidor (não consegue gravar no disco agora|está sem espaço em disco): nada foi gravado\./;

test('writes the disk refuses answer a clean refusal; reads go on; writes recover by themselves', async () => {
  const kept = randomUUID();
  assert.equal((await call('POST', '/rest/v1/patients', { id: kept, clinic_id: clinicId, name: 'Antes', species: 'cao' })).status, 201);

  limitFileSize(4096);
  const refused = randomUUID();
  const writes = [
    ['table insert', () => call('POST', '/rest/v1/patients', { id: refused, clinic_id: clinicId, name: 'Durante', species: 'gato' })],
    ['procedure', () => call('POST', '/rest/v1/rpc/create_clinic', { p_clinic_name: 'Outra', p_full_name: 'Ana', p_crmv: null })],
    ['sign-in', () => fetch(`${server.url}/auth/v1/token?grant_type=password`, {
      method: 'POST', headers: { apikey: publicKey, 'content-type': 'application/json' },
      body: JSON.stringify({ email: 'disco@clinica.test', password }),
    }).then(async (r) => ({ status: r.status, retryAfter: r.headers.get('retry-after'), body: await r.json().catch(() => null) }))],
  ];
  for (const [name, write] of writes) {
    const answer = await write();
    assert.ok(answer.status === 503 || answer.status === 507, `${name}: answered ${answer.status} ${JSON.stringify(answer.body)}`);
    if (answer.status === 503) assert.equal(answer.retryAfter, '1', `${name}: Retry-After`);
    assert.match(answer.body?.message ?? answer.body?.msg ?? '', refusal, `${name}: message`);
  }
  // A file whose bytes fit under the limit (the database row is what fails) and one whose bytes do not.
  const bucket = vet.storage.from('fotos');
  const small = `${clinicId}/disco/pequena.png`;
  const large = `${clinicId}/disco/grande.png`;
  for (const [path, bytes] of [[small, png], [large, Buffer.concat([png, Buffer.alloc(64 * 1024)])]]) {
    const upload = await bucket.upload(path, bytes, { contentType: 'image/png' });
    assert.ok(upload.error, `upload ${path} was acknowledged`);
    assert.match(upload.error.message, refusal);
  }

  // Reads go on meanwhile, and show nothing of the refused writes.
  const read = await call('GET', `/rest/v1/patients?select=id&clinic_id=eq.${clinicId}`);
  assert.equal(read.status, 200);
  assert.deepEqual(read.body.map((row) => row.id), [kept]);

  limitFileSize('unlimited');
  assert.equal((await call('POST', '/rest/v1/patients', { id: refused, clinic_id: clinicId, name: 'Depois', species: 'gato' })).status, 201);
  assert.equal((await bucket.upload(small, png, { contentType: 'image/png' })).error, null);
  assert.equal((await bucket.download(small)).error, null);
  assert.ok((await bucket.download(large)).error, 'the refused large file is there');
  const after = await call('GET', `/rest/v1/patients?select=name&clinic_id=eq.${clinicId}&order=name`);
  assert.deepEqual(after.body.map((row) => row.name), ['Antes', 'Depois']);
});
