// Requests and sequences an attacker would try against a real server: bodies built to crash
// it, accounts signed up ahead of their owner, sessions that outlive a new password, a team
// filled with strangers, second-factor guessing, and the files that hold the secrets.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  client, confirmedUser, followLink, mailLink, publicKey, sleep, startTestServer, totp,
} from '../support.js';

// Rate windows of two seconds: second-factor locks and abandoned setups expire within the test.
const windowSeconds = 2;
let server;
before(async () => { server = await startTestServer({ PRADELO_RATE_WINDOW_SECONDS: String(windowSeconds) }); });
after(async () => { await server?.stop(); });

const strong = 'Lua1999cao';

async function signedIn(email, password = strong) {
  const supabase = await confirmedUser(server, email, password);
  const { data, error } = await supabase.auth.signInWithPassword({ email, password });
  assert.equal(error, null);
  return { supabase, session: data.session };
}

function post(path, body, token) {
  return fetch(`${server.url}${path}`, {
    method: 'POST',
    headers: { apikey: publicKey, 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body,
  });
}

describe('bodies nested to crash the server', () => {
  test('every service refuses a body nested 100,000 deep with 400 and keeps serving', async () => {
    const { session } = await signedIn('fundo@clinica.test');
    const deep = `${'['.repeat(100_000)}${']'.repeat(100_000)}`;
    const cases = [
      ['/rest/v1/rpc/report_client_error', `{"p":{"kind":"erro","message":"x","extra":${deep}}}`, null],
      ['/auth/v1/signup', `{"email":"fundo2@clinica.test","password":"${strong}","data":${deep}}`, null],
      ['/rest/v1/patients', `{"clinic_id":"x","name":"Rex","tags":${deep}}`, session.access_token],
      ['/auth/v1/token?grant_type=password', `{"email":${deep}}`, null],
      ['/storage/v1/object/sign/fotos', `{"expiresIn":60,"paths":${deep}}`, session.access_token],
    ];
    for (const [path, body, token] of cases) {
      const answer = await post(path, body, token);
      assert.equal(answer.status, 400, path);
    }
    assert.equal((await fetch(`${server.url}/health`)).status, 200);
  });
});

describe('accounts', () => {
  test('an account signed up ahead of its owner goes to whoever confirms it, with their password', async () => {
    const email = 'vitima@clinica.test';
    const attacker = await client(server).auth.signUp({ email, password: 'Atacante2024x' });
    assert.equal(attacker.error, null);
    const attackerLink = mailLink(server, email, 'signup').link;

    const owner = await client(server).auth.signUp({ email, password: strong });
    assert.equal(owner.error, null);
    assert.equal(owner.data.user.id, attacker.data.user.id);
    const ownerLink = mailLink(server, email, 'signup').link;
    assert.notEqual(ownerLink, attackerLink);

    assert.equal((await followLink(attackerLink)).fragment.get('error_code'), 'otp_expired', 'earlier links stop working');
    assert.equal((await followLink(ownerLink)).fragment.get('type'), 'signup');
    const asAttacker = await client(server).auth.signInWithPassword({ email, password: 'Atacante2024x' });
    assert.match(asAttacker.error?.message ?? '', /Invalid login credentials/);
    assert.equal((await client(server).auth.signInWithPassword({ email, password: strong })).error, null);
  });

  test('a new password ends every other session at once, access and refresh alike', async () => {
    const email = 'roubada@clinica.test';
    const { session: stolen } = await signedIn(email);
    await client(server).auth.resetPasswordForEmail(email);
    const opened = await followLink(mailLink(server, email, 'recovery').link);
    const owner = client(server);
    await owner.auth.setSession({ access_token: opened.fragment.get('access_token'), refresh_token: opened.fragment.get('refresh_token') });
    assert.equal((await owner.auth.updateUser({ password: 'NovaSenha2025' })).error, null);

    const user = await fetch(`${server.url}/auth/v1/user`, { headers: { apikey: publicKey, authorization: `Bearer ${stolen.access_token}` } });
    assert.equal(user.status, 403);
    const rows = await fetch(`${server.url}/rest/v1/patients`, { headers: { apikey: publicKey, authorization: `Bearer ${stolen.access_token}` } });
    assert.equal(rows.status, 401);
    const refresh = await post('/auth/v1/token?grant_type=refresh_token', JSON.stringify({ refresh_token: stolen.refresh_token }));
    assert.equal(refresh.status, 400);
    assert.equal((await owner.auth.getUser()).error, null, 'the session that changed it goes on');
  });

  test('recovery answers before the mail server does, so its time says nothing about the address', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'pradelo-mail-'));
    const dataDir = join(folder, 'data');
    const email = 'lenta@clinica.test';
    const first = await startTestServer({}, { dataDir });
    await confirmedUser(first, email, strong);
    await first.stop();
    // A mail server that accepts and never greets: sending inline would hold the answer for 30 s.
    const held = [];
    const silent = createServer((socket) => held.push(socket));
    await new Promise((done) => silent.listen(0, '127.0.0.1', done));
    const mailed = await startTestServer({ PRADELO_SMTP_URL: `smtp://127.0.0.1:${silent.address().port}` }, { dataDir });
    try {
      for (const address of [email, 'ninguem@clinica.test']) {
        const started = Date.now();
        const { error } = await client(mailed).auth.resetPasswordForEmail(address);
        assert.equal(error, null);
        assert.ok(Date.now() - started < 10_000, `${address} answered after ${Date.now() - started} ms`);
      }
    } finally {
      for (const socket of held) socket.destroy();
      silent.close();
      await mailed.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('clinic team', () => {
  test('an admin cannot pull another account into the clinic, nor read its profile that way', async () => {
    const { supabase: admin } = await signedIn('dona@clinica.test');
    const clinicId = (await admin.rpc('create_clinic', { p_clinic_name: 'Clínica X', p_full_name: 'Dona', p_crmv: null })).data;
    const { supabase: stranger, session } = await signedIn('alheio@clinica.test');
    await stranger.from('profiles').upsert({ user_id: session.user.id, full_name: 'Alheio', phone: '11 99999-0000' });

    const pulled = await admin.from('clinic_members').insert({ clinic_id: clinicId, user_id: session.user.id, role: 'auxiliar' });
    assert.equal(pulled.error?.code, '42501');
    const seen = await admin.from('profiles').select('full_name, phone').eq('user_id', session.user.id);
    assert.deepEqual(seen.data, []);
    const team = await admin.from('clinic_members').select('role').eq('clinic_id', clinicId);
    assert.deepEqual(team.data, [{ role: 'admin' }], 'members still read their team');
  });
});

describe('second factor', () => {
  test('wrong codes void the challenge and make the next one wait; a right code then works', async () => {
    const { supabase } = await signedIn('codigos@clinica.test');
    const enrol = await supabase.auth.mfa.enroll({ factorType: 'totp' });
    const factorId = enrol.data.id;
    const secret = enrol.data.totp.secret;
    const challenge = (await supabase.auth.mfa.challenge({ factorId })).data.id;
    const wrong = totp(secret) === '000000' ? '111111' : '000000';
    for (let i = 0; i < 5; i += 1) {
      const { error } = await supabase.auth.mfa.verify({ factorId, challengeId: challenge, code: wrong });
      assert.match(error?.message ?? '', /Invalid TOTP code/);
    }
    const locked = await supabase.auth.mfa.verify({ factorId, challengeId: challenge, code: totp(secret) });
    assert.equal(locked.error?.status, 429);
    assert.equal((await supabase.auth.mfa.challenge({ factorId })).error?.status, 429);

    await sleep(windowSeconds * 1000 + 300);
    const voided = await supabase.auth.mfa.verify({ factorId, challengeId: challenge, code: totp(secret) });
    assert.match(voided.error?.message ?? '', /expired/);
    const verified = await supabase.auth.mfa.challengeAndVerify({ factorId, code: totp(secret) });
    assert.equal(verified.error, null);
  });

  test('a setup left unverified is removed and cannot be finished later', async () => {
    const { supabase } = await signedIn('abandono@clinica.test');
    const enrol = await supabase.auth.mfa.enroll({ factorType: 'totp' });
    // Three rate windows; created_at is compared to the second.
    await sleep(windowSeconds * 3 * 1000 + 1500);
    const late = await supabase.auth.mfa.challengeAndVerify({ factorId: enrol.data.id, code: totp(enrol.data.totp.secret) });
    assert.match(late.error?.message ?? '', /Factor not found/);
    assert.equal((await supabase.auth.mfa.listFactors()).data.all.length, 0);
  });
});

describe('files at rest', () => {
  const modeOf = (path) => statSync(path).mode & 0o777;
  // On PostgreSQL the database lives in the cluster and the secrets in one of its rows, shared by
  // every server process; the data folder keeps the mail outbox and the files.
  const onPostgres = (started) => started.database?.startsWith('postgres') ?? false;
  const secretFiles = ['jwt_secret', 'web_device_code_key', 'storage_signing_key'];
  const privateFiles = (started) => (onPostgres(started) ? [] : ['pradelo.db', 'pradelo.db-wal', 'pradelo.db-shm', 'storage_signing_key']);

  test('the database, its journal and the secrets are readable by the server\'s user only', async () => {
    const { supabase } = await signedIn('arquivos@clinica.test');
    assert.equal(modeOf(server.dataDir), 0o700);
    for (const name of privateFiles(server)) {
      assert.equal(modeOf(join(server.dataDir, name)), 0o600, name);
    }
    if (onPostgres(server)) {
      for (const name of secretFiles) assert.equal(existsSync(join(server.dataDir, name)), false, `${name} is kept in the database`);
      const read = await supabase.from('server_settings').select('*');
      assert.notEqual(read.error, null, 'the secrets\' table is not served');
      assert.equal(read.data, null);
    }
    assert.match(server.output(), /sem servidor de e-mail/);
  });

  test('a data folder opened to others is closed again at start', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'pradelo-modes-'));
    const dataDir = join(folder, 'data');
    try {
      const first = await startTestServer({}, { dataDir });
      await first.stop();
      // On PostgreSQL no file of the server's own lies in the folder: one copied in stands for it.
      const opened = join(dataDir, onPostgres(first) ? 'copiado.txt' : 'pradelo.db');
      if (onPostgres(first)) writeFileSync(opened, 'x');
      chmodSync(dataDir, 0o755);
      chmodSync(opened, 0o644);
      await (await startTestServer({}, { dataDir })).stop();
      assert.equal(modeOf(dataDir), 0o700);
      assert.equal(modeOf(opened), 0o600);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
