// Server load on loopback with wrk: refresh-token grants per second, and a sign-in flood
// answered with 429 while other requests keep their latency. wrk runs as a child process
// while this script keeps reading the server's log (a full pipe would stall the server).
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { followLink, mailLink, publicKey, startTestServer } from '../../tests/conformance/support.js';
import { figure, wrk } from './wrk.mjs';

const here = dirname(fileURLToPath(import.meta.url));

async function post(server, path, body) {
  const response = await fetch(`${server.url}${path}`, {
    method: 'POST', headers: { apikey: publicKey, 'content-type': 'application/json' }, body: JSON.stringify(body),
  });
  return response.json();
}

const server = await startTestServer({ PRADELO_RATE_WINDOW_SECONDS: '60', PRADELO_REFRESH_GRACE_SECONDS: '10' });
try {
  const email = 'bench@bench.test';
  const password = 'Lua1999cao';
  await post(server, '/auth/v1/signup', { email, password });
  await followLink(mailLink(server, email, 'signup').link);
  const tokens = [];
  for (let i = 0; i < 24; i += 1) tokens.push((await post(server, '/auth/v1/token?grant_type=password', { email, password })).refresh_token);

  const refresh = await wrk(['-t1', '-c8', '-d10s', '--latency', '-s', join(here, 'refresh.lua'), server.url, '--', tokens.join(',')]);
  console.log(`refresh-token grants: ${figure(refresh, /Requests\/sec:\s+([\d.]+)/)} /s (goal ≥ 2000; all ${figure(refresh, /refreshes (\d+)/)} rotated), ` +
    `p50 ${figure(refresh, /\n\s+50%\s+(\S+)/)}, p99 ${figure(refresh, /\n\s+99%\s+(\S+)/)}`);

  await post(server, '/auth/v1/signup', { email: 'alvo@bench.test', password });
  const health = ['-t1', '-c4', '-d5s', '--latency', `${server.url}/health`];
  const baseline = await wrk(health);
  const flood = wrk(['-t1', '-c32', '-d6s', '-s', join(here, 'signin_flood.lua'), server.url]);
  await new Promise((done) => setTimeout(done, 500));
  const during = await wrk(health);
  const floodOut = await flood;
  console.log(`sign-in flood: ${figure(floodOut, /Requests\/sec:\s+([\d.]+)/)} answers/s, ${figure(floodOut, /Non-2xx or 3xx responses:\s+(\d+)/)} refused (429 past the limit)`);
  console.log(`other requests meanwhile: p50 ${figure(baseline, /\n\s+50%\s+(\S+)/)} → ${figure(during, /\n\s+50%\s+(\S+)/)}, ` +
    `p99 ${figure(baseline, /\n\s+99%\s+(\S+)/)} → ${figure(during, /\n\s+99%\s+(\S+)/)}`);
} finally {
  await server.stop();
}
