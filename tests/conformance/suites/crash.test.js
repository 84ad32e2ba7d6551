// A server killed with SIGKILL in the middle of a write load, several times over the same data
// directory: after each restart every write it answered 2xx is there, no multi-row save is half
// there, the database file is sound, and refresh tokens work or are refused cleanly.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { publicKey, signedInUser, sleep, startTestServer } from '../support.js';

const root = mkdtempSync(join(tmpdir(), 'pradelo-crash-'));
const dataDir = join(root, 'data');
after(() => rmSync(root, { recursive: true, force: true }));

const rounds = 5;
const workers = 6;
const password = 'Lua1999cao';

async function call(server, token, method, path, body, prefer = 'return=minimal') {
  const response = await fetch(`${server.url}${path}`, {
    method,
    headers: { apikey: publicKey, authorization: `Bearer ${token}`, 'content-type': 'application/json', prefer },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: response.status, body: await response.text() };
}

async function refresh(server, refreshToken) {
  const response = await fetch(`${server.url}/auth/v1/token?grant_type=refresh_token`, {
    method: 'POST', headers: { apikey: publicKey, 'content-type': 'application/json' },
    body: JSON.stringify({ refresh_token: refreshToken }),
  });
  return { status: response.status, body: await response.json().catch(() => null) };
}

// The killed process has been reaped (its stop() would wait for an exit already seen).
async function gone(pid) {
  for (let attempt = 0; attempt < 100; attempt += 1) {
    try { process.kill(pid, 0); } catch { return; }
    await sleep(50);
  }
  throw new Error(`process ${pid} is still there`);
}

// Every row of a read, a thousand at a time.
async function readAll(server, token, path) {
  const rows = [];
  for (let from = 0; ; from += 1000) {
    const response = await fetch(`${server.url}${path}`, {
      headers: { apikey: publicKey, authorization: `Bearer ${token}`, range: `${from}-${from + 999}` },
    });
    assert.equal(response.status < 300, true, `read ${path}: ${response.status}`);
    const page = await response.json();
    rows.push(...page);
    if (page.length < 1000) return rows;
  }
}

test('acknowledged writes survive SIGKILL at random moments', async () => {
  let server = await startTestServer({}, { dataDir });
  const supabase = await signedInUser(server, 'crash@clinica.test', password);
  const { data: clinicId } = await supabase.rpc('create_clinic', { p_clinic_name: 'Crash', p_full_name: 'Ana', p_crmv: null });
  let { access_token: token, refresh_token: refreshToken } = (await supabase.auth.getSession()).data.session;
  const saved = (await call(server, token, 'POST', '/rest/v1/patients?select=id',
    { clinic_id: clinicId, name: 'Pesos', species: 'cao' }, 'return=representation'));
  const weighed = JSON.parse(saved.body)[0].id;

  const patients = new Set();  // acknowledged single inserts
  const saves = new Set();     // acknowledged three-row saves, by weight
  const clinics = new Set();   // acknowledged clinics made by the procedure (clinic, membership, profile)
  let nextSave = 1;

  for (let round = 0; round < rounds; round += 1) {
    let stopped = false;
    const worker = async (index) => {
      while (!stopped) {
        try {
          const kind = (index + nextSave) % 3;
          if (kind === 0) {
            const id = randomUUID();
            const answer = await call(server, token, 'POST', '/rest/v1/patients', { id, clinic_id: clinicId, name: `P ${id}`, species: 'gato' });
            if (answer.status === 201) patients.add(id);
          } else if (kind === 1) {
            const weight = nextSave++;
            const rows = [1, 2, 3].map((score) => ({ clinic_id: clinicId, patient_id: weighed, measured_on: '2026-01-01', weight_kg: weight, body_score: score }));
            const answer = await call(server, token, 'POST', '/rest/v1/patient_weights', rows);
            if (answer.status === 201) saves.add(weight);
          } else {
            nextSave += 1;
            const answer = await call(server, token, 'POST', '/rest/v1/rpc/create_clinic', { p_clinic_name: `C ${randomUUID()}`, p_full_name: 'Ana', p_crmv: null });
            if (answer.status === 200) clinics.add(JSON.parse(answer.body));
          }
        } catch {
          return;  // the server is gone
        }
      }
    };
    const load = Array.from({ length: workers }, (_, index) => worker(index));
    // One refresh-token grant in flight as the kill comes, now and then.
    const granting = (async () => {
      await sleep(100 + Math.random() * 300);
      try {
        const grant = await refresh(server, refreshToken);
        if (grant.status === 200) ({ access_token: token, refresh_token: refreshToken } = grant.body);
      } catch { /* killed meanwhile */ }
    })();
    await sleep(300 + Math.random() * 900);
    process.kill(server.pid, 'SIGKILL');
    stopped = true;
    await Promise.all([...load, granting]);
    await gone(server.pid);

    const check = execFileSync('sqlite3', [join(dataDir, 'pradelo.db'), 'PRAGMA integrity_check;']).toString().trim();
    assert.equal(check, 'ok', `round ${round}: integrity check`);
    server = await startTestServer({}, { dataDir });

    // The last refresh token answered 2xx still works, or is refused cleanly (never a 5xx).
    const grant = await refresh(server, refreshToken);
    assert.ok(grant.status === 200 || (grant.status >= 400 && grant.status < 500), `round ${round}: refresh answered ${grant.status}`);
    if (grant.status === 200) {
      ({ access_token: token, refresh_token: refreshToken } = grant.body);
    } else {
      ({ access_token: token, refresh_token: refreshToken } = (await supabase.auth.signInWithPassword({ email: 'crash@clinica.test', password })).data.session);
    }

    const presentPatients = new Set((await readAll(server, token, `/rest/v1/patients?select=id&clinic_id=eq.${clinicId}`)).map((row) => row.id));
    for (const id of patients) assert.ok(presentPatients.has(id), `round ${round}: acknowledged patient ${id} is missing`);
    const perWeight = new Map();
    for (const row of await readAll(server, token, `/rest/v1/patient_weights?select=weight_kg&patient_id=eq.${weighed}`)) {
      perWeight.set(Number(row.weight_kg), (perWeight.get(Number(row.weight_kg)) ?? 0) + 1);
    }
    for (const weight of saves) assert.equal(perWeight.get(weight), 3, `round ${round}: acknowledged save ${weight}`);
    for (const [weight, count] of perWeight) assert.equal(count, 3, `round ${round}: save ${weight} is half there`);
    const members = await readAll(server, token, '/rest/v1/clinic_members?select=clinic_id');
    const memberOf = new Set(members.map((row) => row.clinic_id));
    const ownClinics = await readAll(server, token, '/rest/v1/clinics?select=id');
    for (const id of clinics) assert.ok(memberOf.has(id), `round ${round}: acknowledged clinic ${id} has no admin`);
    assert.equal(ownClinics.length, memberOf.size, `round ${round}: every clinic has its membership`);
  }
  assert.ok(patients.size > 0 && saves.size > 0 && clinics.size > 0, 'the load wrote something of each kind');
  await server.stop();
});
