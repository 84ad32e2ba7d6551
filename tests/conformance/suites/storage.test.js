// Files through the official library's storage client: upload, no silent overwrite,
// signed addresses, removal, and the clinic boundary.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { client, confirmedUser, startTestServer } from '../support.js';

let server;
let vet;
let rival;
let clinicA;
const password = 'Lua1999cao';
// The smallest PNG: a real image, as the photo buckets accept.
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

async function signedIn(email) {
  const supabase = await confirmedUser(server, email, password);
  await supabase.auth.signInWithPassword({ email, password });
  return supabase;
}

before(async () => {
  server = await startTestServer();
  vet = await signedIn('foto@a.test');
  rival = await signedIn('foto@b.test');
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
