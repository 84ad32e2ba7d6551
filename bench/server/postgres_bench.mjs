// The data service on SQLite and on PostgreSQL side by side (run inside
// tests/postgres/with-cluster.sh, as `make bench` does): a single-row read by id with its access
// rule, an embedded read, a single insert answering the row and a 1,000-row page, under wrk on
// loopback; on PostgreSQL with one process and with two processes on one database (the sum of
// two wrk runs at once, one per process).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { confirmedUser, jwtSecret, publicKey, startTestServer } from '../../tests/conformance/support.js';
import { startServer } from '../../tests/support/server.js';
import { figure, wrk } from './wrk.mjs';

if (!process.env.PRADELO_TEST_POSTGRES) {
  console.log('PostgreSQL figures need a cluster: tests/postgres/with-cluster.sh node bench/server/postgres_bench.mjs');
  process.exit(0);
}
const seconds = Number(process.env.PRADELO_BENCH_SECONDS ?? 5);
const env = { PRADELO_RATE_WINDOW_SECONDS: '60', PRADELO_DB_SYNC: 'full' };

async function prepare(server) {
  const email = 'pg@bench.test';
  const password = 'Lua1999cao';
  const supabase = await confirmedUser(server, email, password);
  await supabase.auth.signInWithPassword({ email, password });
  const { data: clinicId } = await supabase.rpc('create_clinic', { p_clinic_name: 'Bench', p_full_name: 'Bench', p_crmv: null });
  const { data: [tutor] } = await supabase.from('tutors').insert({ clinic_id: clinicId, full_name: 'Tutor' }).select('id');
  const rows = Array.from({ length: 1000 }, (_, i) => ({ clinic_id: clinicId, tutor_id: tutor.id, name: `Pet ${String(i).padStart(4, '0')}`, species: i % 2 ? 'cao' : 'gato' }));
  const { data: patients, error } = await supabase.from('patients').insert(rows).select('id');
  if (error) throw new Error(error.message);
  const patientId = patients[500].id;
  await supabase.from('patient_weights').insert({ clinic_id: clinicId, patient_id: patientId, measured_on: '2026-01-01', weight_kg: 10 });
  const token = (await supabase.auth.getSession()).data.session.access_token;
  return { clinicId, patientId, token };
}

function cases({ clinicId, patientId }) {
  return [
    ['single-row read by id', `/rest/v1/patients?select=*&id=eq.${patientId}`, '', 8],
    ['embedded read', `/rest/v1/patients?select=id,name,tutors(full_name),patient_weights(weight_kg,measured_on)&id=eq.${patientId}`, '', 8],
    ['single insert', '/rest/v1/patient_weights', `wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Prefer"] = "return=representation"
wrk.body = '{"clinic_id":"${clinicId}","patient_id":"${patientId}","measured_on":"2026-02-01","weight_kg":10.5,"body_score":5}'
`, 8],
    ['1,000-row page', '/rest/v1/patients?select=*&order=name', 'wrk.headers["Range"] = "0-999"\n', 4],
  ];
}

// Requests per second of each case, wrk on every server at once (their sum).
async function measure(servers, data) {
  const rates = [];
  const script = join(tmpdir(), `pradelo-pg-bench-${process.pid}.lua`);
  for (const [, path, extra, connections] of cases(data)) {
    writeFileSync(script, `wrk.headers["apikey"] = os.getenv("PRADELO_BENCH_KEY")\nwrk.headers["Authorization"] = "Bearer ${data.token}"\n${extra}`);
    const outs = await Promise.all(servers.map((server) => wrk(['-t1', `-c${connections}`, `-d${seconds}s`, '-s', script, `${server.url}${path}`])));
    const failed = outs.some((out) => out.includes('Non-2xx'));
    rates.push({ rate: outs.reduce((sum, out) => sum + Number(figure(out, /Requests\/sec:\s+([\d.]+)/)), 0), failed });
  }
  rmSync(script, { force: true });
  return rates;
}

const columns = [];
// startTestServer would put the data directory on PostgreSQL here: SQLite by flag.
{
  const sqlite = await startServer({ args: ['--database=sqlite:'], env: { PRADELO_PUBLIC_KEY: publicKey, PRADELO_JWT_SECRET: jwtSecret, ...env } });
  try {
    columns.push(['SQLite', await measure([sqlite], await prepare(sqlite))]);
  } finally {
    await sqlite.stop();
  }
}
{
  const folder = mkdtempSync(join(tmpdir(), 'pradelo-pg-bench-'));
  const first = await startTestServer(env, { dataDir: join(folder, 'data') });
  try {
    const data = await prepare(first);
    columns.push(['PostgreSQL, 1 process', await measure([first], data)]);
    const second = await startTestServer(env, { dataDir: join(folder, 'data') });
    try {
      columns.push(['PostgreSQL, 2 processes', await measure([first, second], data)]);
    } finally {
      await second.stop();
    }
  } finally {
    await first.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

const names = cases({}).map(([name]) => name);
console.log(`| requests/s (wrk, ${seconds} s each) | ${columns.map(([name]) => name).join(' | ')} |`);
console.log(`|---|${columns.map(() => '---:').join('|')}|`);
names.forEach((name, i) => {
  console.log(`| ${name} | ${columns.map(([, rates]) => `${rates[i].rate.toFixed(0)}${rates[i].failed ? ' (errors)' : ''}`).join(' | ')} |`);
});
