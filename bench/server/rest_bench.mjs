// The data service under wrk on loopback: a single-row read by id with its access rule, an
// embedded read, a single insert answering the row, a 1,000-row page, the tail latency at
// 70 % of the single-read rate, and resident memory with 1,000 open keep-alive connections.
import { readFileSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { confirmedUser, startTestServer } from '../../tests/conformance/support.js';
import { figure, wrk } from './wrk.mjs';

const server = await startTestServer({ PRADELO_RATE_WINDOW_SECONDS: '60' });
try {
  const email = 'rest@bench.test';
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

  const script = join(tmpdir(), `pradelo-rest-bench-${process.pid}.lua`);
  const headerLines = `wrk.headers["apikey"] = os.getenv("PRADELO_BENCH_KEY")\nwrk.headers["Authorization"] = "Bearer ${token}"\n`;
  const run = async (label, path, extra = '', connections = 8, seconds = 8) => {
    writeFileSync(script, headerLines + extra);
    const out = await wrk(['-t1', `-c${connections}`, `-d${seconds}s`, '--latency', '-s', script, `${server.url}${path}`]);
    const rate = Number(figure(out, /Requests\/sec:\s+([\d.]+)/));
    console.log(`${label}: ${rate.toFixed(0)} requests/s, p50 ${figure(out, /\n\s+50%\s+(\S+)/)}, p99 ${figure(out, /\n\s+99%\s+(\S+)/)}` +
      `${out.includes('Non-2xx') ? `, ${figure(out, /Non-2xx or 3xx responses:\s+(\d+)/)} failed` : ''}`);
    return rate;
  };

  const byId = `/rest/v1/patients?select=*&id=eq.${patientId}`;
  const single = await run('single-row read by id (goal ≥ 10000/s)', byId);
  // wrk waits whole milliseconds between a connection's requests: 0 to 4 ms at random (2 on
  // average, so the connections do not fall into step), and as many connections as reach 70 %
  // of the rate just measured, found by a short first try (the rate reached is shown).
  const target = single * 0.7;
  const pause = 2;
  const paced = `function delay() return math.random(0, ${2 * pause}) end\n`;
  writeFileSync(script, headerLines + paced);
  let connections = Math.max(1, Math.round((target * (pause + 0.5)) / 1000));
  const trial = await wrk(['-t1', `-c${connections}`, '-d3s', '-s', script, `${server.url}${byId}`]);
  const reached = Number(figure(trial, /Requests\/sec:\s+([\d.]+)/));
  if (reached > 0) connections = Math.max(1, Math.round((connections * target) / reached));
  await run(`same read paced at 70 % (~${target.toFixed(0)}/s asked, ${connections} connections; goal p99 ≤ 5 ms)`, byId, paced, connections);
  await run('embedded read (tutor and weights; goal ≥ 3000/s)', `/rest/v1/patients?select=id,name,tutors(full_name),patient_weights(weight_kg,measured_on)&id=eq.${patientId}`);
  await run('single insert, return=representation (goal ≥ 3000/s)', '/rest/v1/patient_weights', `wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Prefer"] = "return=representation"
wrk.body = '{"clinic_id":"${clinicId}","patient_id":"${patientId}","measured_on":"2026-02-01","weight_kg":10.5,"body_score":5}'
`);
  await run('1,000-row page', '/rest/v1/patients?select=*&order=name', 'wrk.headers["Range"] = "0-999"\n', 4);

  // The server takes at most 128 connections from one address: they come from ten loopback
  // addresses, as a clinic's computers would.
  const sockets = await Promise.all(Array.from({ length: 1000 }, (_, i) => new Promise((resolve, reject) => {
    const socket = net.connect({ port: new URL(server.url).port, host: '127.0.0.1', localAddress: `127.0.0.${2 + (i % 10)}` }, () => {
      socket.write('GET /health HTTP/1.1\r\nHost: bench\r\nConnection: keep-alive\r\n\r\n');
    });
    socket.once('data', () => resolve(socket));
    socket.on('error', reject);
    socket.setTimeout(10_000, () => reject(new Error('a keep-alive connection got no answer')));
  })));
  const rss = readFileSync(`/proc/${server.pid}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/)[1];
  console.log(`resident memory with ${sockets.length} open keep-alive connections: ${(Number(rss) / 1024).toFixed(0)} MB (goal ≤ 200 MB)`);
  for (const socket of sockets) socket.destroy();
} finally {
  await server.stop();
}
