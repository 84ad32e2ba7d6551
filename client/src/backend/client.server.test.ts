// The page's backend client against a real pradelo-server: an expired access token is renewed by the
// token-retry step and the read still succeeds.
import { createHmac } from 'node:crypto';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createBackendClient, sessionStorageKey } from './client';
import type { FetchFunction } from './pipeline';

interface RunningServer {
  url: string;
  dataDir: string;
  stop(): Promise<void>;
}

const repoRoot = fileURLToPath(new URL('../../../', import.meta.url));
const serverBinary = process.env.PRADELO_SERVER_BINARY ?? join(repoRoot, 'build/bin/pradelo-server');
const publicKey = 'sb_publishable_client_test_key_1234567890';
const jwtSecret = 'client-test-secret-0123456789-abcdefghijklmnop';

function signHs256(payload: Record<string, unknown>): string {
  const encode = (value: unknown) => Buffer.from(JSON.stringify(value)).toString('base64url');
  const input = `${encode({ alg: 'HS256', typ: 'JWT' })}.${encode(payload)}`;
  return `${input}.${createHmac('sha256', jwtSecret).update(input).digest('base64url')}`;
}

function confirmationLink(dataDir: string, email: string): string {
  const outbox = join(dataDir, 'outbox');
  for (const file of readdirSync(outbox)) {
    const mail = readFileSync(join(outbox, file), 'utf8');
    if (!mail.includes(`To: ${email}`)) continue;
    const link = mail.match(/http:\/\/\S+\/auth\/v1\/verify\?\S+type=signup\S*/);
    if (link) return link[0];
  }
  throw new Error('no confirmation mail');
}

/** Session storage as the browser's local storage would keep it. */
function memoryStorage() {
  const items = new Map<string, string>();
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  };
}

// Realtime is never opened; Node 20 has no WebSocket for the library to find when it builds it.
class UnusedWebSocket {}

describe.skipIf(!existsSync(serverBinary))('backend client against pradelo-server', () => {
  let server: RunningServer;

  beforeAll(async () => {
    const support = (await import(/* @vite-ignore */ join(repoRoot, 'tests/support/server.js'))) as {
      startServer(options: { env: Record<string, string> }): Promise<RunningServer>;
    };
    server = await support.startServer({ env: { PRADELO_PUBLIC_KEY: publicKey, PRADELO_JWT_SECRET: jwtSecret } });
  }, 30_000);

  afterAll(async () => {
    await server?.stop();
  });

  const password = 'Lua1999cao';
  let userNumber = 0;

  /** A signed-in client with a clinic whose stored access token the server sees as expired. */
  async function clientWithExpiredToken() {
    const sent: string[] = [];
    const network: FetchFunction = async (input, init) => {
      const response = await fetch(input, init);
      sent.push(`${init?.method ?? 'GET'} ${new URL(String(input)).pathname} ${response.status}`);
      return response;
    };
    const storage = memoryStorage();
    const { client } = createBackendClient({
      url: server.url,
      key: publicKey,
      network,
      storage,
      detectSessionInUrl: false,
      autoRefreshToken: false,
      realtime: { transport: UnusedWebSocket as never },
    });
    userNumber += 1;
    const email = `vet${userNumber}@cliente.test`;
    expect((await client.auth.signUp({ email, password })).error).toBeNull();
    await fetch(confirmationLink(server.dataDir, email), { redirect: 'manual' });
    expect((await client.auth.signInWithPassword({ email, password })).error).toBeNull();
    const clinic = await client.rpc('create_clinic', { p_clinic_name: 'Clínica Teste', p_full_name: 'Vera', p_crmv: null });
    expect(clinic.error).toBeNull();

    // The stored session still looks valid to the library, but the server sees an expired token.
    const stored = JSON.parse(storage.items.get(sessionStorageKey) ?? '{}') as { access_token: string };
    const claims = JSON.parse(Buffer.from(stored.access_token.split('.')[1] ?? '', 'base64url').toString()) as Record<string, unknown>;
    const now = Math.floor(Date.now() / 1000);
    const expired = signHs256({ ...claims, iat: now - 3660, exp: now - 60 });
    storage.setItem(sessionStorageKey, JSON.stringify({ ...stored, access_token: expired }));
    sent.length = 0;
    return { client, sent, storage, expired, clinicId: clinic.data as string };
  }

  it('renews an expired access token and repeats the read', async () => {
    const { client, sent, storage, expired, clinicId } = await clientWithExpiredToken();

    const read = await client.from('clinics').select('id, name');

    expect(read.error).toBeNull();
    expect(read.data).toEqual([{ id: clinicId, name: 'Clínica Teste' }]);
    expect(sent).toEqual(['GET /rest/v1/clinics 401', 'POST /auth/v1/token 200', 'GET /rest/v1/clinics 200']);
    const renewed = JSON.parse(storage.items.get(sessionStorageKey) ?? '{}') as { access_token: string };
    expect(renewed.access_token).not.toBe(expired);
  }, 30_000);

  it('does not hang when an auth listener waits on a read that needs the renewal', async () => {
    const { client, sent } = await clientWithExpiredToken();
    const reads = [client.from('clinics').select('id'), client.from('clinics').select('name')].map((query) => Promise.resolve(query));
    // The library finishes a renewal only after its listeners; this one waits for both reads.
    client.auth.onAuthStateChange((event) => (event === 'TOKEN_REFRESHED' ? Promise.all(reads).then(() => undefined) : undefined));

    const answers = await Promise.all(reads);

    expect(answers.map((answer) => answer.error)).toEqual([null, null]);
    expect(sent.filter((line) => line.startsWith('POST /auth/v1/token'))).toEqual(['POST /auth/v1/token 200']);
  }, 30_000);
});
