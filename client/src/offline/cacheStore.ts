// Earlier answers kept for offline reading: database pd-offline, store respostas.
import { lazyDatabase, requestDone, transactionDone } from './idb';

export interface CacheEntry {
  /** User id, "|" and the request key. */
  key: string;
  user: string;
  /** Time stored, milliseconds. */
  at: number;
  status: number;
  /** Only content-type, content-range and preference-applied. */
  headers: Record<string, string>;
  body: string;
}

export const cacheLifetimeMs = 30 * 24 * 60 * 60 * 1000;
export const cacheLimit = 6000;
export const cacheKeepAfterPrune = 4800;
export const pruneDelayMs = 5000;
export const keptHeaders = ['content-type', 'content-range', 'preference-applied'];

const storeName = 'respostas';

const database = lazyDatabase('pd-offline', (db) => {
  const store = db.createObjectStore(storeName, { keyPath: 'key' });
  store.createIndex('user', 'user');
  store.createIndex('at', 'at');
});

async function store(mode: IDBTransactionMode): Promise<{ answers: IDBObjectStore; done: Promise<void> }> {
  const transaction = (await database.get()).transaction(storeName, mode);
  return { answers: transaction.objectStore(storeName), done: transactionDone(transaction) };
}

const isFresh = (entry: CacheEntry, now: number) => entry.at >= now - cacheLifetimeMs;

/** The stored answer, unless it is older than 30 days. */
export async function readAnswer(key: string, now = Date.now()): Promise<CacheEntry | null> {
  const { answers } = await store('readonly');
  const entry = (await requestDone(answers.get(key))) as CacheEntry | undefined;
  return entry && isFresh(entry, now) ? entry : null;
}

export async function putAnswers(entries: readonly CacheEntry[]): Promise<void> {
  const { answers, done } = await store('readwrite');
  for (const entry of entries) answers.put(entry);
  await done;
}

let pruneTimer: ReturnType<typeof setTimeout> | null = null;
let lastPrune: Promise<void> = Promise.resolve();

/** Stores one answer and schedules the pruning five seconds after the last store. */
export async function storeAnswer(entry: CacheEntry): Promise<void> {
  await putAnswers([entry]);
  if (pruneTimer !== null) clearTimeout(pruneTimer);
  pruneTimer = setTimeout(() => {
    pruneTimer = null;
    lastPrune = pruneCache().catch(() => undefined);
  }, pruneDelayMs);
}

/** The pruning that ran last (tests wait for it). */
export function lastPruning(): Promise<void> {
  return lastPrune;
}

/** Over the limit, the oldest answers go until the kept number remains. */
export async function pruneCache(): Promise<void> {
  const { answers, done } = await store('readwrite');
  const count = await requestDone(answers.count());
  if (count <= cacheLimit) return done;
  let excess = count - cacheKeepAfterPrune;
  const cursorRequest = answers.index('at').openCursor();
  cursorRequest.onsuccess = () => {
    const cursor = cursorRequest.result;
    if (!cursor || excess <= 0) return;
    cursor.delete();
    excess -= 1;
    cursor.continue();
  };
  return done;
}

export async function cacheSize(): Promise<number> {
  const { answers } = await store('readonly');
  return requestDone(answers.count());
}

/** Empties the cache of one user, or the whole cache without a user. */
export async function clearCache(user?: string): Promise<void> {
  const { answers, done } = await store('readwrite');
  if (user === undefined) {
    answers.clear();
    return done;
  }
  const keys = await requestDone(answers.index('user').getAllKeys(user));
  for (const key of keys) answers.delete(key);
  return done;
}

/** The user's fresh answers of one table, newest first. */
export async function answersOfTable(user: string, table: string, now = Date.now()): Promise<CacheEntry[]> {
  const { answers } = await store('readonly');
  const all = (await requestDone(answers.index('user').getAll(user))) as CacheEntry[];
  const marker = `/rest/v1/${table}?`;
  return all.filter((entry) => isFresh(entry, now) && entry.key.includes(marker)).sort((a, b) => b.at - a.at);
}
