// Starts the real pradelo-server on a free port with a temporary data directory.
// Shared by the end-to-end scenarios and the protocol conformance suite.
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

// A caller that passes its own data directory keeps it after stop (to start again on it).
// descriptorLimit starts the server with that many open files at most (the shell's ulimit -n).
// With PRADELO_TEST_POSTGRES (tests/postgres/with-cluster.sh), each data directory gets its own
// PostgreSQL database, copied from the cluster's template (schema and reference data loaded).
function postgresDatabase(base, dataDir) {
  const name = `t_${createHash('sha256').update(dataDir).digest('hex').slice(0, 24)}`;
  const exists = execFileSync('psql', ['-Atq', `${base}/postgres`, '-c', `SELECT 1 FROM pg_database WHERE datname = '${name}'`]).toString().trim();
  if (!exists) execFileSync('psql', ['-q', `${base}/postgres`, '-c', `CREATE DATABASE ${name} TEMPLATE pradelo_template`]);
  return `${base}/${name}`;
}

export async function startServer({ args = [], env = {}, dataDir: givenDataDir, descriptorLimit } = {}) {
  const tempDir = givenDataDir ? null : mkdtempSync(join(tmpdir(), 'pradelo-test-'));
  const dataDir = givenDataDir ?? join(tempDir, 'data');
  const postgres = process.env.PRADELO_TEST_POSTGRES;
  if (postgres && !args.some((arg) => arg.startsWith('--database'))) args = [...args, `--database=${postgresDatabase(postgres, dataDir)}`];
  const binary = process.env.PRADELO_SERVER_BINARY ?? join(root, 'build/bin/pradelo-server');
  const serverArgs = ['--listen=127.0.0.1:0', `--data-dir=${dataDir}`, `--client-dir=${join(root, 'client/dist')}`, ...args];
  // exec keeps the process id, so pid below is the server's own.
  const [command, commandArgs] = descriptorLimit
    ? ['/bin/sh', ['-c', 'ulimit -n "$0" && exec "$@"', String(descriptorLimit), binary, ...serverArgs]]
    : [binary, serverArgs];
  const child = spawn(command, commandArgs, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  let output = '';
  const url = await new Promise((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`pradelo-server did not start:\n${output}`)), 30_000);
    const onData = (chunk) => {
      output += chunk;
      const match = output.match(/(http:\/\/127\.0\.0\.1:\d+)\//);
      if (match) {
        clearTimeout(timer);
        resolveUrl(match[1]);
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`pradelo-server exited with ${code}:\n${output}`));
    });
  });
  return {
    url,
    dataDir,
    database: args.find((arg) => arg.startsWith('--database='))?.slice('--database='.length) ?? null,
    pid: child.pid,
    output: () => output,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((done) => child.once('exit', done));
        child.kill('SIGTERM');
        await exited;
      }
      if (tempDir) rmSync(tempDir, { recursive: true, force: true });
    },
  };
}
