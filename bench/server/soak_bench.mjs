// The soak: minutes of mixed load against one server (reads, embedded reads, inserts and
// updates from wrk; sign-ins and uploads from this script beside it), one wrk run per minute.
// Prints each minute's rate and p99, the 5xx count, and resident memory at the 2-minute mark
// and at the end. PRADELO_SOAK_MINUTES sets the length (10 by default). 127.0.0.1 only.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { signedInUser, startTestServer } from '../../tests/conformance/support.js';
import { figure, wrk } from './wrk.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const minutes = Number(process.env.PRADELO_SOAK_MINUTES ?? 10);
const password = 'Lua1999cao';
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const residentMb = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/)[1]) / 1024;

const server = await startTestServer({ PRADELO_RATE_WINDOW_SECONDS: '60' });
try {
  const email = 'soak@bench.test';
  const supabase = await signedInUser(server, email, password);
  const { data: clinicId } = await supabase.rpc('create_clinic', { p_clinic_name: 'Soak', p_full_name: 'Soak', p_crmv: null });
  const { data: [tutor] } = await supabase.from('tutors').insert({ clinic_id: clinicId, full_name: 'Tutor' }).select('id');
  const { data: [patient] } = await supabase.from('patients').insert({ clinic_id: clinicId, tutor_id: tutor.id, name: 'Soak', species: 'cao' }).select('id');
  const token = (await supabase.auth.getSession()).data.session.access_token;

  // Beside wrk: a sign-in every 3 s (under the sign-in limit) and an upload every 250 ms.
  let running = true;
  let sideErrors = 0;
  let signIns = 0;
  let uploads = 0;
  const side = (async () => {
    let next = 0;
    while (running) {
      if (next % 12 === 0) {
        const response = await fetch(`${server.url}/auth/v1/token?grant_type=password`, {
          method: 'POST', headers: { apikey: (await import('../../tests/conformance/support.js')).publicKey, 'content-type': 'application/json' },
          body: JSON.stringify({ email, password }),
        });
        if (response.status >= 500) sideErrors += 1;
        signIns += 1;
        await response.arrayBuffer();
      }
      const { error } = await supabase.storage.from('fotos').upload(`${clinicId}/soak/${next}.png`, png, { contentType: 'image/png' });
      if (error && (error.status ?? error.statusCode ?? 0) >= 500) sideErrors += 1;
      uploads += 1;
      next += 1;
      await new Promise((done) => setTimeout(done, 250));
    }
  })();

  let serverErrors = 0;
  let atTwoMinutes = 0;
  const p99s = [];
  for (let minute = 1; minute <= minutes; minute += 1) {
    const out = await wrk(['-t2', '-c16', '-d60s', '--latency', '-s', join(here, 'soak.lua'), server.url, '--', token, clinicId, patient.id]);
    serverErrors += Number(figure(out, /server errors (\d+)/));
    const p99 = figure(out, /\n\s+99%\s+(\S+)/);
    p99s.push(p99);
    console.log(`minute ${minute}: ${Number(figure(out, /Requests\/sec:\s+([\d.]+)/)).toFixed(0)} requests/s, p99 ${p99}, ` +
      `resident memory ${residentMb(server.pid).toFixed(0)} MB`);
    if (minute === 2) atTwoMinutes = residentMb(server.pid);
  }
  running = false;
  await side;
  const end = residentMb(server.pid);
  const growth = atTwoMinutes > 0 ? `${(((end - atTwoMinutes) / atTwoMinutes) * 100).toFixed(1)} % since the 2-minute mark (goal ≤ 10 %)` : 'no 2-minute mark';
  console.log(`soak of ${minutes} minute(s): ${serverErrors + sideErrors} answers 5xx (goal 0), ${signIns} sign-ins, ${uploads} uploads, ` +
    `resident memory ${end.toFixed(0)} MB, ${growth}; p99 per minute ${p99s.join(', ')}`);
} finally {
  await server.stop();
}
