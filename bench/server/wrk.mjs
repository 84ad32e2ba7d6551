// wrk as a child process: this script keeps reading the server's log meanwhile (a full
// pipe would stall the server being measured).
import { spawn } from 'node:child_process';
import { publicKey } from '../../tests/conformance/support.js';

export function wrk(args) {
  return new Promise((resolve, reject) => {
    const child = spawn('wrk', args, { env: { ...process.env, PRADELO_BENCH_KEY: publicKey } });
    let out = '';
    child.stdout.on('data', (chunk) => { out += chunk; });
    child.on('error', reject);
    child.on('exit', () => resolve(out));
  });
}

export const figure = (text, pattern) => text.match(pattern)?.[1] ?? '?';

