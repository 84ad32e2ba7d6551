// What every conformance suite needs: a real pradelo-server, the official client
// library pointed at it, the mail the server wrote, and TOTP codes.
import { execFileSync } from 'node:child_process';
import { createHmac } from 'node:crypto';
import { join } from 'node:path';
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';
import { mailLink } from '../support/mail.js';
import { startServer } from '../support/server.js';
export { totp } from '../support/totp.js';

export { mailLink };

export const publicKey = 'sb_publishable_conformance_key_1234567890';
export const jwtSecret = 'conformance-secret-0123456789-abcdefghijklmnop';

export function startTestServer(env = {}, { dataDir, descriptorLimit } = {}) {
  return startServer({
    dataDir,
    descriptorLimit,
    env: {
      PRADELO_PUBLIC_KEY: publicKey,
      PRADELO_JWT_SECRET: jwtSecret,
      PRADELO_RATE_WINDOW_SECONDS: '3',
      PRADELO_REFRESH_GRACE_SECONDS: '1',
      ...env,
    },
  });
}

// Runs one statement of portable SQL on the server's database (SQLite file or PostgreSQL), for
// what no client may do (name an editor, set a past expiry); answers what it prints.
export function databaseSql(server, sql) {
  if (server.database?.startsWith('postgres')) return execFileSync('psql', ['-Atq', server.database, '-c', sql]).toString();
  return execFileSync('sqlite3', ['-cmd', '.timeout 5000', join(server.dataDir, 'pradelo.db'), sql]).toString();
}

export function client(server) {
  return createClient(server.url, publicKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    // Node 20 has no WebSocket of its own; realtime is never used, but the library builds it.
    realtime: { transport: WebSocket },
  });
}

// Opens a link as the browser would and reads the session from the address it lands on.
export async function followLink(link) {
  const response = await fetch(link, { redirect: 'manual' });
  const location = response.headers.get('location') ?? '';
  const fragment = new URLSearchParams(location.split('#')[1] ?? '');
  return { status: response.status, location, fragment };
}

export async function confirmedUser(server, email, password) {
  const supabase = client(server);
  const { error } = await supabase.auth.signUp({ email, password });
  if (error) throw error;
  await followLink(mailLink(server, email, 'signup').link);
  return supabase;
}

/** A confirmed account, signed in: the client library holds its session. */
export async function signedInUser(server, email, password) {
  const supabase = await confirmedUser(server, email, password);
  const { error } = await supabase.auth.signInWithPassword({ email, password });
  if (error) throw error;
  return supabase;
}

export function signJwt(header, payload, secret = jwtSecret) {
  const encode = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
  const input = `${encode(header)}.${encode(payload)}`;
  return `${input}.${createHmac('sha256', secret).update(input).digest('base64url')}`;
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
