// Files through the official library's storage client: upload, no silent overwrite,
// signed addresses, removal, and the clinic boundary.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { connect } from 'node:net';
import { after, before, test } from 'node:test';
import { client, publicKey, startTestServer, signedInUser } from '../support.js';

let server;
let vet;
let rival;
let clinicA;
const password = 'Lua1999cao';
// The smallest PNG: a real image, as the photo buckets accept.
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

const mebibyte = 1024 * 1024;
const tooLarge = 'Payload too large: the object exceeded the maximum allowed size.';

// Sends a request's header, then (unless held back) its body piece by piece for as long as no
// answer has come. Gives the answer's status and body and how many body bytes had gone out when it arrived.
function sendUntilAnswered(target, headers, { bodyBytes, chunked, holdBody = false }) {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const socket = connect(Number(port), hostname);
    const piece = Buffer.alloc(256 * 1024, 0x41);
    let sent = 0;
    let sentWhenAnswered = null;
    let answer = '';
    const framing = chunked ? { 'Transfer-Encoding': 'chunked' } : { 'Content-Length': String(bodyBytes) };
    const head = Object.entries({ Host: hostname, ...framing, ...headers }).map(([name, value]) => `${name}: ${value}\r\n`);
    // One piece per turn of the event loop, so that an answer is noticed as soon as it comes.
    const pump = () => {
      if (sentWhenAnswered !== null || socket.destroyed) return;
      if (sent === bodyBytes) {
        if (chunked) socket.write('0\r\n\r\n');
        return;
      }
      const size = Math.min(piece.length, bodyBytes - sent);
      const bytes = chunked ? Buffer.concat([Buffer.from(`${size.toString(16)}\r\n`), piece.subarray(0, size), Buffer.from('\r\n')]) : piece.subarray(0, size);
      sent += size;
      if (socket.write(bytes)) setImmediate(pump);
    };
    socket.on('drain', pump);
    socket.on('data', (data) => {
      if (sentWhenAnswered === null) sentWhenAnswered = sent;
      answer += data;
    });
    socket.on('connect', () => {
      socket.write(`POST ${target} HTTP/1.1\r\n${head.join('')}\r\n`);
      if (!holdBody) pump();
    });
    const settle = () => {
      if (!answer) return reject(new Error(`no answer after ${sent} bytes`));
      const headerEnd = answer.indexOf('\r\n\r\n');
      const head = answer.slice(0, headerEnd).toLowerCase();
      resolve({ status: Number(answer.split(' ')[1]), head, body: answer.slice(headerEnd + 4), sentWhenAnswered });
    };
    // The server closes the connection after a refusal; writes still under way may be reset.
    socket.on('error', () => socket.destroy());
    socket.on('close', settle);
    socket.on('end', () => socket.destroy());
  });
}

function residentBytes(pid) {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((text) => text.startsWith('VmRSS:'));
  return Number(line.split(/\s+/)[1]) * 1024;
}

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'foto@a.test', password);
  rival = await signedInUser(server, 'foto@b.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'A', p_full_name: 'Vera', p_crmv: null })).data;
  await rival.rpc('create_clinic', { p_clinic_name: 'B', p_full_name: 'Beto', p_crmv: null });
});
after(async () => { await server?.stop(); });

test('upload, refuse an overwrite, sign, download and remove', async () => {
  const path = `${clinicA}/paciente-1/foto-1.png`;
  const bucket = vet.storage.from('fotos');
  const uploaded = await bucket.upload(path, png, { contentType: 'image/png' });
  assert.equal(uploaded.error, null);
  assert.equal(uploaded.data.path, path);
  const again = await bucket.upload(path, png, { contentType: 'image/png' });
  assert.match(again.error.message, /already exists/);
  assert.equal((await bucket.upload(path, png, { contentType: 'image/png', upsert: true })).error, null);

  const signed = await bucket.createSignedUrl(path, 1800);
  assert.equal(signed.error, null);
  const download = await fetch(signed.data.signedUrl);
  assert.equal(download.status, 200);
  assert.equal(download.headers.get('x-content-type-options'), 'nosniff');
  assert.deepEqual(Buffer.from(await download.arrayBuffer()), png);
  const tampered = await fetch(signed.data.signedUrl.replace('foto-1', 'foto-2'));
  assert.ok(tampered.status >= 400);

  const many = await bucket.createSignedUrls([path], 120);
  assert.equal(many.data.length, 1);

  const removed = await bucket.remove([path]);
  assert.equal(removed.data.length, 1);
  assert.equal((await fetch(signed.data.signedUrl)).status >= 400, true);
});

test('another clinic can neither write nor read the clinic\'s files', async () => {
  const path = `${clinicA}/paciente-2/foto.png`;
  assert.equal((await vet.storage.from('fotos').upload(path, png, { contentType: 'image/png' })).error, null);
  const write = await rival.storage.from('fotos').upload(`${clinicA}/intruso.png`, png, { contentType: 'image/png' });
  assert.ok(write.error);
  const sign = await rival.storage.from('fotos').createSignedUrl(path, 60);
  assert.ok(sign.error);
  const remove = await rival.storage.from('fotos').remove([path]);
  assert.deepEqual(remove.data ?? [], []);
  assert.ok((await vet.storage.from('fotos').createSignedUrl(path, 60)).data.signedUrl);
});

test('paths outside the bucket and unexpected types are refused', async () => {
  const bucket = vet.storage.from('fotos');
  // The library and the URL parser fold "//", "\\" and ".." before sending; the server's own
  // tests cover those raw forms. Here: a climb out of the clinic's folder, as it arrives.
  for (const path of [`${clinicA}/../x.png`]) {
    assert.ok((await bucket.upload(path, png, { contentType: 'image/png' })).error, path);
  }
  const script = await bucket.upload(`${clinicA}/x.html`, Buffer.from('<script>1</script>'), { contentType: 'text/html' });
  assert.ok(script.error);
  assert.ok((await client(server).storage.from('fotos').upload(`${clinicA}/anon.png`, png, { contentType: 'image/png' })).error);
});

test('an upload without the key is refused from its header, before its body is read', async () => {
  const before = residentBytes(server.pid);
  const size = 150 * mebibyte;
  const answers = await Promise.all([1, 2, 3].map((n) =>
    sendUntilAnswered(`/storage/v1/object/fotos/${clinicA}/anonimo-${n}.png`, { 'Content-Type': 'image/png' }, { bodyBytes: size, chunked: true })));
  for (const answer of answers) {
    assert.equal(answer.status, 401, answer.body);
    assert.match(answer.body, /No API key found/);
    // What the kernel buffers take before the server answers, not the body.
    assert.ok(answer.sentWhenAnswered < size / 5, `${answer.sentWhenAnswered} bytes sent before the answer`);
  }
  const grown = residentBytes(server.pid) - before;
  assert.ok(grown < 64 * mebibyte, `the server grew by ${grown} bytes`);
  assert.equal((await fetch(`${server.url}/health`)).status, 200);
});

test('an upload announced above its bucket\'s limit gets 413 before its body is sent', async () => {
  const { data } = await vet.auth.getSession();
  const target = `/storage/v1/object/fotos/${clinicA}/grande.png`;
  const headers = { apikey: publicKey, Authorization: `Bearer ${data.session.access_token}`, 'Content-Type': 'image/png', Origin: 'pradelo://app' };
  // The body is held back: an answer that waited for it would never come.
  const answer = await sendUntilAnswered(target, headers, { bodyBytes: 11 * mebibyte, chunked: false, holdBody: true });
  assert.equal(answer.status, 413, answer.body);
  assert.equal(JSON.parse(answer.body).message, tooLarge);
  // The desktop program's page reads the refusal too.
  assert.match(answer.head, /\r\naccess-control-allow-origin: pradelo:\/\/app\r?$/m);
});

test('a 17 MB exam PDF fits the exams bucket and comes back whole', async () => {
  const path = `${clinicA}/paciente-1/exame.pdf`;
  const pdf = Buffer.concat([Buffer.from('%PDF-1.4\n'), Buffer.alloc(17 * 1000 * 1000, 0x20), Buffer.from('\n%%EOF\n')]);
  const bucket = vet.storage.from('exames');
  const uploaded = await bucket.upload(path, pdf, { contentType: 'application/pdf' });
  assert.equal(uploaded.error, null);
  const signed = await bucket.createSignedUrl(path, 60);
  const download = await fetch(signed.data.signedUrl);
  assert.equal(download.status, 200);
  assert.equal(Buffer.from(await download.arrayBuffer()).length, pdf.length);
});
