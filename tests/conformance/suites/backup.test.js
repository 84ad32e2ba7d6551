// pradelo-server backup of a running server under write load, then restore into a new folder:
// the restored server gives the same answers; a damaged archive or a used folder is refused.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, existsSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, test } from 'node:test';
import { client, signedInUser, startTestServer } from '../support.js';

const binary = process.env.PRADELO_SERVER_BINARY ?? join(dirname(fileURLToPath(import.meta.url)), '../../../build/bin/pradelo-server');
const root = mkdtempSync(join(tmpdir(), 'pradelo-backup-'));
after(() => rmSync(root, { recursive: true, force: true }));
const password = 'Lua1999cao';
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

function run(...args) {
  return new Promise((resolve) => {
    execFile(binary, args, (error, stdout, stderr) => resolve({ status: error ? error.code : 0, stdout, stderr }));
  });
}

test('a backup made under write load restores to the same answers; damage and a used folder are refused', async () => {
  const original = await startTestServer({}, { dataDir: join(root, 'data') });
  let restored;
  try {
    const vet = await signedInUser(original, 'copia@clinica.test', password);
    const { data: clinicId } = await vet.rpc('create_clinic', { p_clinic_name: 'Cópia', p_full_name: 'Vera', p_crmv: null });
    const before = Array.from({ length: 40 }, (_, i) => ({ clinic_id: clinicId, name: `Antes ${i}`, species: 'cao' }));
    assert.equal((await vet.from('patients').insert(before)).error, null);
    const photo = `${clinicId}/paciente-1/foto.png`;
    assert.equal((await vet.storage.from('fotos').upload(photo, png, { contentType: 'image/png' })).error, null);

    // Three-row saves keep arriving while the backup runs.
    let writing = true;
    let saves = 0;
    const load = (async () => {
      while (writing) {
        const rows = [1, 2, 3].map((n) => ({ clinic_id: clinicId, name: `Durante ${saves} ${n}`, species: 'gato' }));
        if (!(await vet.from('patients').insert(rows)).error) saves += 1;
      }
    })();
    while (saves < 5) await new Promise((done) => setTimeout(done, 10));
    const archive = join(root, 'copia.tar');
    const backup = await run('backup', '--data-dir', original.dataDir, '--to', archive);
    writing = false;
    await load;
    assert.equal(backup.status, 0, backup.stderr);
    assert.equal(statSync(archive).mode & 0o077, 0, 'the archive holds the secrets: this user only');

    const used = join(root, 'usada');
    mkdirSync(used);
    writeFileSync(join(used, 'algo'), 'x');
    const refusedUsed = await run('restore', '--from', archive, '--data-dir', used);
    assert.equal(refusedUsed.status, 1);
    assert.match(refusedUsed.stderr, /não está vazia/);

    const damaged = join(root, 'danificada.tar');
    const bytes = readFileSync(archive);
    bytes[512 + 200] ^= 0xff;  // inside the database, the first file
    writeFileSync(damaged, bytes);
    const refusedDamaged = await run('restore', '--from', damaged, '--data-dir', join(root, 'nova-danificada'));
    assert.equal(refusedDamaged.status, 1);
    assert.match(refusedDamaged.stderr, /soma de verificação/);
    assert.equal(existsSync(join(root, 'nova-danificada')), false, 'nothing is left behind');

    const target = join(root, 'restaurada');
    const restore = await run('restore', '--from', archive, '--data-dir', target);
    assert.equal(restore.status, 0, restore.stderr);
    restored = await startTestServer({}, { dataDir: target });
    const copy = client(restored);
    assert.equal((await copy.auth.signInWithPassword({ email: 'copia@clinica.test', password })).error, null);

    const query = (c) => c.from('patients').select('name,species').like('name', 'Antes %').order('name');
    assert.deepEqual((await query(copy)).data, (await query(vet)).data);
    const during = (await copy.from('patients').select('name').like('name', 'Durante %')).data.map((row) => row.name);
    const perSave = new Map();
    for (const name of during) perSave.set(name.split(' ')[1], (perSave.get(name.split(' ')[1]) ?? 0) + 1);
    for (const [save, count] of perSave) assert.equal(count, 3, `save ${save} is whole`);
    const file = await copy.storage.from('fotos').download(photo);
    assert.equal(file.error, null);
    assert.deepEqual(Buffer.from(await file.data.arrayBuffer()), png);
  } finally {
    await original.stop();
    await restored?.stop();
  }
});
