// The official client library against a real pradelo-server: accounts, sessions,
// second factor, and the refusals the client maps to Portuguese messages.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  client, confirmedUser, followLink, mailLink, publicKey, signJwt, sleep, startTestServer, totp,
} from '../support.js';

let server;
before(async () => { server = await startTestServer(); });
after(async () => { await server?.stop(); });

const strong = 'Lua1999cao';

describe('sign-up, confirmation and sign-in', () => {
  test('the whole path from sign-up to a refreshed session', async () => {
    const supabase = client(server);
    const email = 'ana@clinica.test';
    const redirect = `${server.url}/#/entrar`;
    const signUp = await supabase.auth.signUp({ email, password: strong, options: { emailRedirectTo: redirect } });
    assert.equal(signUp.error, null);
    assert.equal(signUp.data.session, null);
    assert.equal(signUp.data.user.email, email);
    assert.equal(signUp.data.user.identities.length, 1);

    const early = await supabase.auth.signInWithPassword({ email, password: strong });
    assert.match(early.error.message, /Email not confirmed/);

    const { link, text } = mailLink(server, email, 'signup');
    assert.match(text, /Confirme o seu e-mail no Pradelo|ativar a sua conta/);
    const opened = await followLink(link);
    assert.equal(opened.status, 303);
    assert.ok(opened.location.startsWith(`${server.url}/#access_token=`), opened.location);
    assert.equal(opened.fragment.get('type'), 'signup');
    assert.equal((await followLink(link)).fragment.get('error_code'), 'otp_expired', 'a link works once');

    const signIn = await supabase.auth.signInWithPassword({ email: ' ANA@clinica.test ', password: strong });
    assert.equal(signIn.error, null);
    const { session } = signIn.data;
    const claims = JSON.parse(Buffer.from(session.access_token.split('.')[1], 'base64url'));
    assert.equal(claims.sub, session.user.id);
    assert.equal(claims.aud, 'authenticated');
    assert.equal(claims.role, 'authenticated');
    assert.equal(claims.aal, 'aal1');
    assert.equal(claims.amr[0].method, 'password');
    assert.ok(claims.session_id && claims.exp > claims.iat);
    assert.equal(session.expires_at, claims.exp);

    const refreshed = await supabase.auth.refreshSession();
    assert.equal(refreshed.error, null);
    assert.notEqual(refreshed.data.session.refresh_token, session.refresh_token);
    const user = await supabase.auth.getUser();
    assert.equal(user.data.user.id, session.user.id);
  });

  test('an e-mail that already has an account answers a user without identities and sends nothing', async () => {
    const email = 'bia@clinica.test';
    await confirmedUser(server, email, strong);
    const again = await client(server).auth.signUp({ email, password: 'Outra2024senha' });
    assert.equal(again.error, null);
    assert.deepEqual(again.data.user.identities, []);
    const wrong = await client(server).auth.signInWithPassword({ email, password: 'Outra2024senha' });
    assert.match(wrong.error.message, /Invalid login credentials/);
  });

  test('passwords the sign-in screen announces are enforced with the texts the client maps', async () => {
    const cases = [
      ['Ab1', /Password should be at least 8 characters/],
      ['abcdefgh1', /should contain at least one character of each/],
      ['ABCDEFGH', /should contain at least one character of each/],
      ['Password1', /known to be weak/],
      ['Qwerty123', /known to be weak/],
    ];
    for (const [password, message] of cases) {
      const { error } = await client(server).auth.signUp({ email: `p${password.length}x@clinica.test`, password });
      assert.match(error?.message ?? '', message, password);
      assert.equal(error.name, 'AuthWeakPasswordError');
    }
  });

  test('requests without the public key, or with another, are refused', async () => {
    const none = await fetch(`${server.url}/auth/v1/user`);
    assert.equal(none.status, 401);
    assert.match((await none.json()).message, /No API key/);
    const wrong = await fetch(`${server.url}/auth/v1/signup`, {
      method: 'POST', headers: { apikey: 'x'.repeat(40), 'content-type': 'application/json' }, body: '{}',
    });
    assert.equal(wrong.status, 401);
    assert.match((await wrong.json()).message, /Invalid API key/);
  });
});

describe('passwords and recovery', () => {
  test('new password, then a recovery link that signs in marked as recovery', async () => {
    const email = 'caio@clinica.test';
    const supabase = await confirmedUser(server, email, strong);
    await supabase.auth.signInWithPassword({ email, password: strong });
    const same = await supabase.auth.updateUser({ password: strong });
    assert.match(same.error.message, /different from the old password/);
    const weak = await supabase.auth.updateUser({ password: 'short' });
    assert.match(weak.error.message, /at least 8/);
    assert.equal((await supabase.auth.updateUser({ password: 'Nova2024Senha' })).error, null);
    assert.equal((await client(server).auth.signInWithPassword({ email, password: 'Nova2024Senha' })).error, null);

    const stranger = await client(server).auth.resetPasswordForEmail('ninguem@clinica.test');
    assert.equal(stranger.error, null, 'unknown addresses get the same answer');
    const reset = await client(server).auth.resetPasswordForEmail(email, { redirectTo: `${server.url}/#/nova-senha` });
    assert.equal(reset.error, null);
    const { link, text } = mailLink(server, email, 'recovery');
    assert.match(text, /nova senha/);
    const opened = await followLink(link);
    assert.equal(opened.fragment.get('type'), 'recovery');
    const recovering = client(server);
    await recovering.auth.setSession({
      access_token: opened.fragment.get('access_token'), refresh_token: opened.fragment.get('refresh_token'),
    });
    assert.equal((await recovering.auth.updateUser({ password: 'Depois2025Gato' })).error, null);
    assert.equal((await client(server).auth.signInWithPassword({ email, password: 'Depois2025Gato' })).error, null);
  });

  test('a return address outside this server is replaced by the server\'s own', async () => {
    const email = 'dani@clinica.test';
    await confirmedUser(server, email, strong);
    await client(server).auth.resetPasswordForEmail(email, { redirectTo: 'https://evil.example/steal' });
    const opened = await followLink(mailLink(server, email, 'recovery').link);
    assert.ok(opened.location.startsWith(`${server.url}/#`), opened.location);
  });
});

describe('sessions', () => {
  test('local sign-out ends this device only; global ends every session', async () => {
    const email = 'edu@clinica.test';
    await confirmedUser(server, email, strong);
    const first = client(server);
    const second = client(server);
    const third = client(server);
    for (const c of [first, second, third]) await c.auth.signInWithPassword({ email, password: strong });
    const thirdSession = (await third.auth.getSession()).data.session;

    assert.equal((await first.auth.signOut({ scope: 'local' })).error, null);
    assert.equal((await second.auth.getUser()).error, null, 'the other device keeps working');
    assert.equal((await second.auth.signOut({ scope: 'global' })).error, null);
    const afterGlobal = await fetch(`${server.url}/auth/v1/user`, {
      headers: { apikey: publicKey, authorization: `Bearer ${thirdSession.access_token}` },
    });
    assert.equal(afterGlobal.status, 403);
    const refresh = await client(server).auth.refreshSession({ refresh_token: thirdSession.refresh_token });
    assert.match(refresh.error.message, /Refresh Token Not Found/);
  });

  test('a replayed refresh token ends the session; within the grace period a racing tab is served', async () => {
    const email = 'fabi@clinica.test';
    await confirmedUser(server, email, strong);
    const supabase = client(server);
    const { data } = await supabase.auth.signInWithPassword({ email, password: strong });
    const original = data.session.refresh_token;
    const first = await client(server).auth.refreshSession({ refresh_token: original });
    assert.equal(first.error, null);
    const racing = await client(server).auth.refreshSession({ refresh_token: original });
    assert.equal(racing.error, null, 'a second tab a moment later still gets a session');

    await sleep(2200);
    const replay = await client(server).auth.refreshSession({ refresh_token: original });
    assert.match(replay.error.message, /Already Used/);
    const revoked = await client(server).auth.refreshSession({ refresh_token: first.data.session.refresh_token });
    assert.ok(revoked.error, 'the whole session was revoked');
  });
});

describe('an ended session', () => {
  // Each way a session ends, after its token was already used (and its identity kept by the
  // server between requests): the data services refuse the token on the very next request.
  const endings = [
    ['local sign-out', async ({ device }) => { await device.auth.signOut({ scope: 'local' }); }],
    ['global sign-out from another device', async ({ other }) => { await other.auth.signOut({ scope: 'global' }); }],
    ['password changed on another device', async ({ other }) => {
      assert.equal((await other.auth.updateUser({ password: 'Troca2026Senha' })).error, null);
    }],
    ['refresh token replayed after the grace period', async ({ session }) => {
      assert.equal((await client(server).auth.refreshSession({ refresh_token: session.refresh_token })).error, null);
      await sleep(2200);
      await client(server).auth.refreshSession({ refresh_token: session.refresh_token });
    }],
  ];
  for (const [name, end] of endings) {
    test(name, async () => {
      const email = `fim-${name.replace(/\W+/g, '-')}@clinica.test`;
      await confirmedUser(server, email, strong);
      const device = client(server);
      const other = client(server);
      for (const c of [device, other]) assert.equal((await c.auth.signInWithPassword({ email, password: strong })).error, null);
      const { session } = (await device.auth.getSession()).data;
      const read = () => fetch(`${server.url}/rest/v1/clinics?select=id`, {
        headers: { apikey: publicKey, authorization: `Bearer ${session.access_token}` },
      });
      assert.equal((await read()).status, 200);
      assert.equal((await read()).status, 200);
      await end({ device, other, session });
      assert.equal((await read()).status, 401);
    });
  }
});

describe('second factor', () => {
  test('enrol, challenge, verify to aal2, a code used once, remove', async () => {
    const email = 'gabi@clinica.test';
    const supabase = await confirmedUser(server, email, strong);
    await supabase.auth.signInWithPassword({ email, password: strong });
    const enrol = await supabase.auth.mfa.enroll({ factorType: 'totp', friendlyName: 'Pradelo', issuer: 'Pradelo' });
    assert.equal(enrol.error, null);
    assert.ok(enrol.data.totp.qr_code.startsWith('data:image/svg+xml;utf-8,<svg'));
    assert.match(enrol.data.totp.uri, /^otpauth:\/\/totp\/Pradelo:/);
    const { id: factorId, totp: { secret } } = enrol.data;

    const listed = await supabase.auth.mfa.listFactors();
    assert.equal(listed.data.all.length, 1);
    assert.equal(listed.data.all[0].status, 'unverified');

    const wrong = await supabase.auth.mfa.challengeAndVerify({ factorId, code: '000000' === totp(secret) ? '111111' : '000000' });
    assert.match(wrong.error.message, /Invalid TOTP code/);
    const code = totp(secret);
    const verified = await supabase.auth.mfa.challengeAndVerify({ factorId, code });
    assert.equal(verified.error, null);
    const level = await supabase.auth.mfa.getAuthenticatorAssuranceLevel();
    assert.equal(level.data.currentLevel, 'aal2');
    assert.equal((await supabase.auth.mfa.listFactors()).data.totp.length, 1);

    const replayed = await supabase.auth.mfa.challengeAndVerify({ factorId, code });
    assert.match(replayed.error.message, /Invalid TOTP code/, 'a code is accepted once');

    const other = client(server);
    await other.auth.signInWithPassword({ email, password: strong });
    const refused = await other.auth.mfa.unenroll({ factorId });
    assert.match(refused.error.message, /AAL2 required/);
    assert.equal((await supabase.auth.mfa.unenroll({ factorId })).error, null);
    assert.equal((await supabase.auth.mfa.listFactors()).data.all.length, 0);
  });
});

describe('attacks', () => {
  test('forged, unsigned, wrong-key and expired tokens are refused', async () => {
    const email = 'hugo@clinica.test';
    const supabase = await confirmedUser(server, email, strong);
    const { data } = await supabase.auth.signInWithPassword({ email, password: strong });
    const [header, payload, signature] = data.session.access_token.split('.');
    const claims = JSON.parse(Buffer.from(payload, 'base64url'));
    const now = Math.floor(Date.now() / 1000);
    const tokens = {
      forged: `${header}.${Buffer.from(JSON.stringify({ ...claims, email: 'x@y.z' })).toString('base64url')}.${signature}`,
      none: `${Buffer.from('{"alg":"none","typ":"JWT"}').toString('base64url')}.${payload}.`,
      wrongKey: signJwt({ alg: 'HS256', typ: 'JWT' }, claims, 'another-secret-of-sufficient-length-000000'),
      hs512: signJwt({ alg: 'HS512', typ: 'JWT' }, claims),
      expired: signJwt({ alg: 'HS256', typ: 'JWT' }, { ...claims, exp: now - 120, iat: now - 3720 }),
    };
    for (const [name, token] of Object.entries(tokens)) {
      const response = await fetch(`${server.url}/auth/v1/user`, { headers: { apikey: publicKey, authorization: `Bearer ${token}` } });
      assert.equal(response.status, 403, name);
    }
    const good = await fetch(`${server.url}/auth/v1/user`, { headers: { apikey: publicKey, authorization: `Bearer ${data.session.access_token}` } });
    assert.equal(good.status, 200);
  });

  test('50 rapid wrong passwords get 429, and the real user signs in after the window', async () => {
    // Its own server with a window long enough that "during" cannot slip past it on a busy machine.
    const guarded = await startTestServer({ PRADELO_RATE_WINDOW_SECONDS: '8' });
    try {
      const email = 'ivo@clinica.test';
      await confirmedUser(guarded, email, strong);
      const attempts = Array.from({ length: 50 }, (_, i) => client(guarded).auth.signInWithPassword({ email, password: `Errada${i}Senha` }));
      const answers = (await Promise.all(attempts)).map(({ error }) => error.status);
      assert.ok(answers.includes(429), 'the flood is cut off');
      assert.ok(answers.filter((status) => status === 400).length <= 10);
      const during = await client(guarded).auth.signInWithPassword({ email, password: strong });
      assert.match(during.error?.message ?? 'signed in during the window', /rate limit/);
      await sleep(8100);
      const later = await client(guarded).auth.signInWithPassword({ email, password: strong });
      assert.equal(later.error, null);
    } finally {
      await guarded.stop();
    }
  });
});
