// The queue of writes made without internet: database pd-offline-fila, store ops, one entry per write.
import { lazyDatabase, requestDone, transactionDone } from './idb';

export interface QueueEntry {
  /** Order of arrival (the store's auto-increment key); absent before the entry is stored. */
  seq?: number;
  user: string;
  /** Time of the write, milliseconds. */
  at: number;
  method: 'POST' | 'PATCH';
  /** REST path and query; an update carries its `id=eq.` filter. */
  path: string;
  /** The table, or the procedure `save_menu_items`. */
  table: string;
  /** The JSON body as sent. */
  body: string;
  /** For a `menus` update: the menu's `updated_at` that the user's edit started from, or null. */
  baseUpdatedAt: string | null;
  /** For a `menus` update that met another person's change: the id its copy is inserted under, kept so a repeat is ignored. */
  copyId?: string;
}

const storeName = 'ops';

const database = lazyDatabase('pd-offline-fila', (db) => {
  const store = db.createObjectStore(storeName, { keyPath: 'seq', autoIncrement: true });
  store.createIndex('user', 'user');
});

async function store(mode: IDBTransactionMode): Promise<{ ops: IDBObjectStore; done: Promise<void> }> {
  const transaction = (await database.get()).transaction(storeName, mode);
  return { ops: transaction.objectStore(storeName), done: transactionDone(transaction) };
}

export async function addEntry(entry: QueueEntry): Promise<number> {
  const { ops, done } = await store('readwrite');
  const { seq: _absent, ...fields } = entry;
  const seq = await requestDone(ops.add(fields));
  await done;
  return Number(seq);
}

/** The user's entries in order of arrival. */
export async function entriesOf(user: string): Promise<QueueEntry[]> {
  const { ops } = await store('readonly');
  const entries = await requestDone(ops.index('user').getAll(user));
  return (entries as QueueEntry[]).sort((a, b) => (a.seq ?? 0) - (b.seq ?? 0));
}

export async function countOf(user: string): Promise<number> {
  const { ops } = await store('readonly');
  return requestDone(ops.index('user').count(user));
}

/** Removes one entry and rewrites others in the same transaction, so a stop in between cannot split them. */
export async function removeEntry(seq: number, rewritten: readonly QueueEntry[] = []): Promise<void> {
  const { ops, done } = await store('readwrite');
  ops.delete(seq);
  for (const entry of rewritten) ops.put(entry);
  await done;
}

export async function putEntry(entry: QueueEntry): Promise<void> {
  const { ops, done } = await store('readwrite');
  ops.put(entry);
  await done;
}

/** The user's waiting changes; 0 when the queue cannot be read (sign-out must never be blocked by it). */
export async function pendingCount(user: string): Promise<number> {
  return countOf(user).catch(() => 0);
}
