// Test helper: a small in-memory server answering the REST requests the offline code makes, and a client on it.
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { createPipelineFetch, type FetchFunction } from '../backend/pipeline';
import { createOfflineStep } from './offlineStep';
import { answersOfTable, clearCache } from './cacheStore';
import { resetOfflineState } from './offlineState';
import { entriesOf, removeEntry } from './queueStore';
import { filtersOfPath, matchesStrictly, parseJson, rowsOf, type Row } from './rowFilters';

export const serverAddress = 'https://servidor.test';
export const userId = '7d1c2a52-4f7e-4a5b-9c1e-2b3d4e5f6a7b';

/** A token shaped like the server's (header.payload.signature); only the payload is read on this side. */
export function tokenFor(sub: string): string {
  const part = (value: object) => Buffer.from(JSON.stringify(value)).toString('base64url');
  return `${part({ alg: 'HS256' })}.${part({ sub, role: 'authenticated' })}.assinatura`;
}

export interface Sent {
  method: string;
  path: string;
  prefer: string | null;
  body: string | null;
}

/** Answers a request instead of the tables (a refusal, an outage…); undefined lets the tables answer. */
export type Rule = (request: Sent) => Response | undefined;

const json = (value: unknown, status = 200) => new Response(JSON.stringify(value), { status, headers: { 'content-type': 'application/json' } });

export function fakeServer() {
  const tables = new Map<string, Row[]>();
  const sent: Sent[] = [];
  const rules: Rule[] = [];
  let clock = Date.parse('2026-12-01T10:00:00.000Z');
  let reachable = true;
  const stamp = () => new Date((clock += 1000)).toISOString();
  const rows = (table: string) => {
    if (!tables.has(table)) tables.set(table, []);
    return tables.get(table) as Row[];
  };

  const network: FetchFunction = async (input, init) => {
    if (!reachable) throw new TypeError('Failed to fetch');
    const url = new URL(String(input));
    const headers = new Headers(init?.headers);
    const request: Sent = { method: init?.method ?? 'GET', path: url.pathname + url.search, prefer: headers.get('Prefer'), body: typeof init?.body === 'string' ? init.body : null };
    sent.push(request);
    for (const rule of rules) {
      const answer = rule(request);
      if (answer) return answer;
    }
    const name = url.pathname.replace('/rest/v1/', '');
    const filters = filtersOfPath(request.path);
    const prefer = request.prefer ?? '';
    if (name === 'rpc/save_menu_items') {
      const call = parseJson(request.body ?? '') as { p_menu_id: string; p_items: Row[] };
      const others = rows('menu_items').filter((item) => item.menu_id !== call.p_menu_id);
      tables.set('menu_items', [...others, ...call.p_items.map((item, position) => ({ ...item, menu_id: call.p_menu_id, position }))]);
      for (const menu of rows('menus')) if (menu.id === call.p_menu_id) menu.updated_at = stamp();
      return json(null);
    }
    const matching = rows(name).filter((row) => matchesStrictly(row, filters));
    if (request.method === 'GET') {
      if ((headers.get('Accept') ?? '').includes('vnd.pgrst.object')) return matching.length === 1 ? json(matching[0]) : json({ code: 'PGRST116' }, 406);
      return json(matching);
    }
    if (request.method === 'POST') {
      const added: Row[] = [];
      for (const row of rowsOf(parseJson(request.body ?? ''))) {
        if (rows(name).some((other) => other.id === row.id)) {
          if (prefer.includes('resolution=ignore-duplicates')) continue;
          return json({ code: '23505', message: 'duplicate key value violates unique constraint' }, 409);
        }
        const time = stamp();
        added.push({ created_at: time, updated_at: time, ...row });
      }
      rows(name).push(...added);
      return prefer.includes('return=representation') ? json(added, 201) : new Response(null, { status: 201 });
    }
    if (request.method === 'PATCH') {
      const change = rowsOf(parseJson(request.body ?? ''))[0] ?? {};
      for (const row of matching) Object.assign(row, change, { updated_at: stamp() });
      return prefer.includes('return=representation') ? json(matching) : new Response(null, { status: 204 });
    }
    return json({ message: 'método' }, 405);
  };

  return {
    network,
    sent,
    rows,
    /** Adds a rule in front of the tables; returns its removal. */
    rule(rule: Rule) {
      rules.push(rule);
      return () => rules.splice(rules.indexOf(rule), 1);
    },
    setReachable(value: boolean) {
      reachable = value;
    },
    /** A change made by somebody else, now. */
    touch(table: string, id: string, change: Row) {
      const row = rows(table).find((candidate) => candidate.id === id);
      if (row) Object.assign(row, change, { updated_at: stamp() });
    },
  };
}

export type FakeServer = ReturnType<typeof fakeServer>;

// Realtime is never opened; Node has no WebSocket for the library to find when it builds it.
class UnusedWebSocket {}

/** The backend library on the real pipeline with the offline step switched on, talking to `server`. */
export function clientOn(server: FakeServer, sub = userId): SupabaseClient {
  const fetch = createPipelineFetch({ network: server.network, refreshSession: async () => null, offlineStep: createOfflineStep({ active: () => true }) });
  return createClient(serverAddress, 'chave-publica', {
    accessToken: async () => tokenFor(sub),
    global: { fetch },
    realtime: { transport: UnusedWebSocket as never },
  });
}

/** Empties the state, the cache and the test user's queue between tests. */
export async function startClean(): Promise<void> {
  resetOfflineState();
  await clearCache();
  for (const entry of await entriesOf(userId)) await removeEntry(entry.seq ?? -1);
}

/**
 * Waits until a read of `table` sits in the cache: answers are stored in the background after the
 * library got them, and a loaded machine can take longer than any fixed pause.
 */
export async function cachedReadOf(table: string, sub = userId): Promise<void> {
  for (let tries = 0; tries < 200; tries++) {
    if ((await answersOfTable(sub, table)).length > 0) return;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  throw new Error(`no cached read of ${table}`);
}
