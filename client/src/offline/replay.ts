// Sends the queued writes of the signed-in user, in order, when the internet is back. One run at a time.
import type { FetchFunction } from '../backend/pipeline';
import { changedSince, menuCopy } from './menuConflict';
import { offlineState, updateOfflineState, type OfflineNotice } from './offlineState';
import { menuItemsProcedure } from './queueableWrites';
import { countOf, entriesOf, putEntry, removeEntry, type QueueEntry } from './queueStore';
import { copyNotice, notFoundNotice, refusedNotice, sentNotice } from './replayNotices';
import { retryAfterTime } from './retryAfter';
import { filtersOfPath, parseJson, rowsOf, type Row } from './rowFilters';

export interface ReplaySession {
  user: string;
  token: string;
}

export interface ReplayContext {
  /** Straight to the network: the replay's own requests never enter the offline step. */
  network: FetchFunction;
  session: () => Promise<ReplaySession | null>;
  /** The server's address (origin, no trailing slash needed). */
  address: string;
  publicKey: string;
}

type Send = (method: string, path: string, body: string | null, prefer: string | null) => Promise<Response | null>;

interface Run {
  send: Send;
  seen: Set<string>;
  notices: OfflineNotice[];
  sent: number;
  /** Set by a busy answer's Retry-After. */
  retryAt: number | null;
}

/** The server timed out, is overloaded or failed: it may say in Retry-After when to come back. */
const isBusy = (status: number) => status === 408 || status === 429 || status >= 500;

/** Answers that mean "try again later": the entry stays and the run stops. */
const mustStop = (answer: Response | null): answer is null => answer === null || answer.status === 401 || isBusy(answer.status);

const insertPreference = 'return=minimal,resolution=ignore-duplicates';
const stopped = Symbol('stopped');

let running: Promise<void> | null = null;

/** Replays the queue; a call while a run is going joins that run, a call during the server's pause does nothing. */
export function replayQueue(context: ReplayContext): Promise<void> {
  if (running) return running;
  const { retryAt } = offlineState();
  if (retryAt !== null) {
    if (Date.now() < retryAt) return Promise.resolve();
    updateOfflineState({ retryAt: null });
  }
  const run = runReplay(context).finally(() => {
    running = null;
  });
  running = run;
  return run;
}

function sender(context: ReplayContext, token: string, onPause: (retryAt: number) => void): Send {
  const base = context.address.replace(/\/+$/, '');
  return async (method, path, body, prefer) => {
    const headers: Record<string, string> = {
      apikey: context.publicKey,
      Authorization: `Bearer ${token}`,
      'Content-Type': 'application/json',
      Accept: 'application/json',
    };
    if (prefer) headers.Prefer = prefer;
    let answer: Response;
    try {
      answer = await context.network(base + path, { method, headers, ...(body === null ? {} : { body }) });
    } catch {
      return null;
    }
    const retryAt = isBusy(answer.status) ? retryAfterTime(answer.headers, Date.now()) : null;
    if (retryAt !== null) onPause(retryAt);
    return answer;
  };
}

async function runReplay(context: ReplayContext): Promise<void> {
  const session = await context.session().catch(() => null);
  if (!session) return;
  let entries: QueueEntry[];
  try {
    entries = await entriesOf(session.user);
  } catch {
    return;
  }
  if (entries.length === 0) {
    updateOfflineState({ pending: 0 });
    return;
  }
  updateOfflineState({ syncing: true });
  const run: Run = { send: sender(context, session.token, (retryAt) => (run.retryAt = retryAt)), seen: new Set(), notices: [], sent: 0, retryAt: null };
  try {
    let remaining: QueueEntry[] | null = entries;
    while (remaining !== null && remaining.length > 0) remaining = await replayFirst(run, remaining);
  } catch {
    // The queue could not be written: what was not removed stays for the next run.
  }
  const pending = await countOf(session.user).catch(() => 0);
  const fresh = [...(run.sent > 0 ? [sentNotice(run.sent)] : []), ...run.notices];
  updateOfflineState({ syncing: false, pending, retryAt: run.retryAt, ...(fresh.length > 0 ? { notices: [...offlineState().notices, ...fresh] } : {}) });
}

/** The menu an entry writes to: a `menus` update's id filter or the procedure's `p_menu_id`. */
export function menuTarget(entry: QueueEntry): string | null {
  if (entry.table === 'menus' && entry.method === 'PATCH') return filtersOfPath(entry.path).get('id') ?? null;
  if (entry.table !== menuItemsProcedure) return null;
  const menuId = (parseJson(entry.body) as { p_menu_id?: unknown } | undefined)?.p_menu_id;
  return menuId === undefined || menuId === null ? null : String(menuId);
}

/** The same write aimed at another menu (the offline copy); the copy is the user's own, so no check. */
function retarget(entry: QueueEntry, menuId: string): QueueEntry {
  if (entry.table === menuItemsProcedure) {
    const call = parseJson(entry.body) as Record<string, unknown>;
    return { ...entry, body: JSON.stringify({ ...call, p_menu_id: menuId }) };
  }
  const url = new URL(entry.path, 'http://localhost');
  url.searchParams.set('id', `eq.${menuId}`);
  return { ...entry, path: url.pathname + url.search, baseUpdatedAt: null };
}

const isMenuCheck = (entry: QueueEntry, menuId: string | null) =>
  entry.table === 'menus' && entry.method === 'PATCH' && entry.baseUpdatedAt !== null && menuTarget(entry) === menuId;

/** Removes the entry and stores the rewritten rest in one go; answers the rest as it now is. */
async function settle(entry: QueueEntry, rest: QueueEntry[], rewrite: (other: QueueEntry) => QueueEntry): Promise<QueueEntry[]> {
  const next = rest.map(rewrite);
  await removeEntry(entry.seq ?? -1, next.filter((other, index) => other !== rest[index]));
  return next;
}

const unchanged = (other: QueueEntry) => other;

async function isDuplicateKey(answer: Response): Promise<boolean> {
  const body = parseJson(await answer.text().catch(() => '')) as { code?: unknown } | undefined;
  return body?.code === '23505';
}

async function readMenu(run: Run, menuId: string): Promise<Row | undefined | typeof stopped> {
  const answer = await run.send('GET', `/rest/v1/menus?id=eq.${encodeURIComponent(menuId)}&select=*`, null, null);
  if (answer === null || !answer.ok) return stopped;
  return rowsOf(parseJson(await answer.text().catch(() => '')))[0];
}

/** Sends the first entry; answers the entries still to send, or null when the run must stop. */
async function replayFirst(run: Run, [entry, ...rest]: QueueEntry[]): Promise<QueueEntry[] | null> {
  if (!entry) return [];
  const menuId = menuTarget(entry);
  if (menuId !== null && !run.seen.has(menuId)) {
    run.seen.add(menuId);
    if (isMenuCheck(entry, menuId)) {
      const current = await readMenu(run, menuId);
      if (current === stopped) return null;
      if (current && changedSince(current.updated_at, entry.baseUpdatedAt ?? '')) return saveAsCopy(run, entry, rest, menuId, current);
    }
  }

  const preference = entry.method === 'PATCH' ? 'return=representation' : entry.table === menuItemsProcedure ? 'return=minimal' : insertPreference;
  // The menu may change between the read above and this write: the stamp filter makes the server refuse then.
  const base = isMenuCheck(entry, menuId) ? entry.baseUpdatedAt : null;
  const path = base === null ? entry.path : `${entry.path}${entry.path.includes('?') ? '&' : '?'}updated_at=eq.${encodeURIComponent(base)}`;
  const answer = await run.send(entry.method, path, entry.body, preference);
  if (mustStop(answer)) return null;
  // Only an insert's duplicate key means "already there"; an update or a procedure hitting one was refused.
  const isInsert = entry.method === 'POST' && entry.table !== menuItemsProcedure;
  if (isInsert && answer.status === 409 && (await isDuplicateKey(answer))) {
    run.sent += 1;
    return settle(entry, rest, unchanged);
  }
  if (!answer.ok) {
    run.notices.push(refusedNotice(entry.table));
    return settle(entry, rest, unchanged);
  }

  let stamp: unknown = null;
  if (entry.method === 'PATCH') {
    const rows = parseJson(await answer.text().catch(() => ''));
    if (Array.isArray(rows) && rows.length === 0) {
      if (base !== null && menuId !== null) return changedMeanwhile(run, entry, rest, menuId);
      run.notices.push(notFoundNotice(entry.table));
      return settle(entry, rest, unchanged);
    }
    stamp = rowsOf(rows)[0]?.updated_at;
  } else if (entry.table === menuItemsProcedure && rest.some((other) => isMenuCheck(other, menuId))) {
    // Saving the items may touch the menu; the later updates must start from the menu as it now is.
    const current = await readMenu(run, menuId ?? '');
    if (current === stopped) return null;
    stamp = current?.updated_at;
  }
  run.sent += 1;
  if (typeof stamp !== 'string' || menuId === null) return settle(entry, rest, unchanged);
  // The user's own write moved `updated_at`; later edits of the same menu are not somebody else's change.
  return settle(entry, rest, (other) => (isMenuCheck(other, menuId) ? { ...other, baseUpdatedAt: stamp as string } : other));
}

/** A stamped menu update that reached no row: somebody saved the menu after the check, or it is gone. */
async function changedMeanwhile(run: Run, entry: QueueEntry, rest: QueueEntry[], menuId: string): Promise<QueueEntry[] | null> {
  const current = await readMenu(run, menuId);
  if (current === stopped) return null;
  if (current) return saveAsCopy(run, entry, rest, menuId, current);
  run.notices.push(notFoundNotice(entry.table));
  return settle(entry, rest, unchanged);
}

async function saveAsCopy(run: Run, entry: QueueEntry, rest: QueueEntry[], menuId: string, current: Row): Promise<QueueEntry[] | null> {
  // The copy's id is kept before the insert, so a run stopped after it inserts the same id again (ignored).
  const copyId = entry.copyId ?? crypto.randomUUID();
  if (entry.copyId === undefined) await putEntry({ ...entry, copyId });
  const copy = menuCopy(current, entry.body, entry.at, copyId);
  const answer = await run.send('POST', '/rest/v1/menus', JSON.stringify(copy), insertPreference);
  if (mustStop(answer)) return null;
  const accepted = answer.ok || (answer.status === 409 && (await isDuplicateKey(answer)));
  const itemsFollow = rest.some((other) => other.table === menuItemsProcedure && menuTarget(other) === menuId);
  if (accepted && !itemsFollow && !(await copyItems(run, menuId, copyId))) return null;
  if (accepted) {
    run.sent += 1;
    run.notices.push(copyNotice(String(current.name ?? ''), String(copy.name)));
  } else {
    run.notices.push(refusedNotice(entry.table));
  }
  // Either way the rest of this menu's edits go to the copy, never over the other person's version.
  run.seen.add(copyId);
  return settle(entry, rest, (other) => (menuTarget(other) === menuId ? retarget(other, copyId) : other));
}

/**
 * A copy made from a menu row alone would have no foods: when no item list of this menu waits in the
 * queue, the copy gets the menu's current items. False when the run must stop (the entry stays and the
 * copy, inserted again under the same id, is ignored).
 */
async function copyItems(run: Run, menuId: string, copyId: string): Promise<boolean> {
  const read = await run.send('GET', `/rest/v1/menu_items?menu_id=eq.${encodeURIComponent(menuId)}&select=food_id,grams,price_per_100g&order=position`, null, null);
  if (mustStop(read)) return false;
  if (!read.ok) return true;
  const items = rowsOf(parseJson(await read.text().catch(() => '')));
  if (items.length === 0) return true;
  const saved = await run.send('POST', `/rest/v1/rpc/${menuItemsProcedure}`, JSON.stringify({ p_menu_id: copyId, p_items: items }), 'return=minimal');
  return !mustStop(saved);
}
