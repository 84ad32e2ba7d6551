// The offline step of the request pipeline: answers from the network when it can, else from this computer.
import type { OfflineStep } from '../backend/pipeline';
import { requestUrl } from '../backend/pipeline';
import { offlineStepActive } from './activation';
import { answersOfTable, keptHeaders, readAnswer, storeAnswer } from './cacheStore';
import { offlineState, updateOfflineState } from './offlineState';
import { queueableWrite, withRowIds, type WriteKind } from './queueableWrites';
import { addEntry, countOf, entriesOf, type QueueEntry } from './queueStore';
import { overlayRows } from './readOverlay';
import { changedSince } from './menuConflict';
import { cacheKey, requestKey } from './requestKey';
import { isAbort, requestParts, type RequestParts } from './requestParts';
import { filtersOfPath, parseJson, rowsOf } from './rowFilters';
import { cachedAnswer, overlayAnswer, queuedWriteAnswer } from './syntheticAnswers';
import { tokenUser } from './tokenUser';

export interface OfflineStepOptions {
  /** Called when an answer arrives after the connection was lost (the replay starts from here). */
  onReconnect?: () => void;
  /** Whether the step works; the page's rule when absent. */
  active?: () => boolean;
}

export function createOfflineStep(options: OfflineStepOptions = {}): OfflineStep {
  const active = options.active ?? offlineStepActive;
  return async (input, init, next) => {
    if (!active()) return next(input, init);
    const parts = await requestParts(input, init);
    const user = tokenUser(parts.headers.get('Authorization'));
    const write = user !== null && parts.body !== null ? queueableWrite(parts) : null;
    // Inserts get their ids before the first send: if the answer is lost after the server stored the
    // rows, the queued copy carries the same ids and the replay is ignored as a duplicate.
    const body = write?.kind === 'insert' && parts.body !== null ? withRowIds(parts.body) : parts.body;
    const sent = body === parts.body ? { input, init } : { input: requestUrl(input), init: sendable(parts, body) };
    const key = user === null ? null : requestKey(parts);

    let answer: Response;
    try {
      answer = await next(sent.input, sent.init);
    } catch (failure) {
      if (isAbort(failure, parts.signal)) throw failure;
      updateOfflineState({ offline: true });
      if (write && user !== null && body !== null) return enqueue(write.kind, write.table, parts, body, user);
      const local = user === null ? null : await offlineRead(parts, user, key).catch(() => null);
      if (local) return local;
      throw failure;
    }
    if (offlineState().offline) {
      updateOfflineState({ offline: false });
      options.onReconnect?.();
    }
    if (user !== null && key !== null && answer.ok) remember(cacheKey(user, key), user, answer);
    if (user !== null && answer.ok && parts.table === 'menus' && (parts.method === 'POST' || parts.method === 'PATCH')) rememberMenuWrite(user, answer);
    return answer;
  };
}

function sendable(parts: RequestParts, body: string | null): RequestInit {
  return { method: parts.method, headers: parts.headers, body, ...(parts.signal ? { signal: parts.signal } : {}) };
}

/** Stores a copy of the answer in the background; the caller reads the original. */
function remember(key: string, user: string, answer: Response): void {
  const headers: Record<string, string> = {};
  for (const name of keptHeaders) {
    const value = answer.headers.get(name);
    if (value !== null) headers[name] = value;
  }
  void answer
    .clone()
    .text()
    .then((body) => storeAnswer({ key, user, at: Date.now(), status: answer.status, headers, body }))
    .catch(() => undefined);
}

/**
 * A menu saved online moves its `updated_at` past every cached read. The written rows (when they came
 * back) are kept under a key no read uses, so an offline edit right after starts from the user's own
 * save and is not taken for somebody else's change on replay.
 */
function rememberMenuWrite(user: string, answer: Response): void {
  void answer
    .clone()
    .text()
    .then(async (text) => {
      const at = Date.now();
      const rows = rowsOf(parseJson(text)).filter((row) => typeof row.id === 'string' && typeof row.updated_at === 'string');
      for (const row of rows) {
        await storeAnswer({ key: cacheKey(user, `WRITE /rest/v1/menus?id=eq.${String(row.id)}`), user, at, status: answer.status, headers: {}, body: JSON.stringify([row]) });
      }
    })
    .catch(() => undefined);
}

async function enqueue(kind: WriteKind, table: string, parts: RequestParts, body: string, user: string): Promise<Response> {
  const now = new Date();
  const isMenuUpdate = table === 'menus' && kind === 'update';
  const entry: QueueEntry = {
    user,
    at: now.getTime(),
    method: kind === 'update' ? 'PATCH' : 'POST',
    path: parts.pathWithQuery,
    table,
    body,
    baseUpdatedAt: isMenuUpdate ? await cachedMenuUpdatedAt(user, filtersOfPath(parts.pathWithQuery).get('id')).catch(() => null) : null,
  };
  await addEntry(entry);
  updateOfflineState({ pending: await countOf(user).catch(() => offlineState().pending + 1) });
  return queuedWriteAnswer(kind, parts, body, now);
}

/** The menu's `updated_at` in the newest cached answer that holds it. */
async function cachedMenuUpdatedAt(user: string, menuId: string | undefined): Promise<string | null> {
  if (menuId === undefined) return null;
  // The latest version the user has seen, whatever order the background cache writes landed in.
  let latest: string | null = null;
  for (const entry of await answersOfTable(user, 'menus')) {
    const row = rowsOf(parseJson(entry.body)).find((candidate) => String(candidate.id) === menuId);
    if (typeof row?.updated_at !== 'string') continue;
    if (latest === null || changedSince(row.updated_at, latest)) latest = row.updated_at;
  }
  return latest;
}

async function offlineRead(parts: RequestParts, user: string, key: string | null): Promise<Response | null> {
  const cached = key === null ? null : await readAnswer(cacheKey(user, key)).catch(() => null);
  if (parts.method === 'GET' && parts.table !== null) {
    const entries = await entriesOf(user).catch(() => []);
    if (entries.length > 0) {
      const rows = overlayRows(parts.table, parts.url.searchParams, cached?.body ?? null, entries);
      if (rows) return overlayAnswer(rows, parts, cached?.at ?? Date.now());
    }
  }
  return cached ? cachedAnswer(cached, parts.method) : null;
}

