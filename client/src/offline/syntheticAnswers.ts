// Answers made on this computer: for a queued write, from the cache, and from cache plus queue.
import type { CacheEntry } from './cacheStore';
import type { WriteKind } from './queueableWrites';
import { wantsRepresentation, wantsSingleObject, type RequestParts } from './requestParts';
import { filtersOfPath, parseJson, rowsOf, type Row } from './rowFilters';

export const queuedHeader = 'x-pd-fila';
export const offlineHeader = 'x-pd-offline';

const jsonType = 'application/json; charset=utf-8';

function json(value: unknown, status: number, headers: Record<string, string>): Response {
  return new Response(JSON.stringify(value), { status, headers: { 'content-type': jsonType, ...headers } });
}

/** What the server would have answered to a write that now waits in the queue. */
export function queuedWriteAnswer(kind: WriteKind, parts: RequestParts, body: string, now: Date): Response {
  const headers = { [queuedHeader]: '1' };
  const sent = parseJson(body);
  if (kind === 'procedure') {
    const items = (sent as { p_items?: unknown } | undefined)?.p_items;
    return json(Array.isArray(items) ? items.length : 0, 200, headers);
  }
  const status = kind === 'insert' ? 201 : 200;
  if (!wantsRepresentation(parts.headers)) return new Response(null, { status: kind === 'insert' ? 201 : 204, headers });
  const stamp = now.toISOString();
  // An update's body holds only the changed columns; the filter's columns (its id) belong to the row too.
  const known = kind === 'update' ? Object.fromEntries(filtersOfPath(parts.pathWithQuery)) : {};
  const rows = rowsOf(sent).map((row): Row => ({ ...known, created_at: stamp, updated_at: stamp, ...row }));
  if (wantsSingleObject(parts.headers)) return json(rows[0] ?? null, status, headers);
  return json(rows, status, headers);
}

/** A stored answer as it came, marked with the time it was read from the server. */
export function cachedAnswer(entry: CacheEntry, method: string): Response {
  const headers = { ...entry.headers, [offlineHeader]: new Date(entry.at).toISOString() };
  return new Response(method === 'HEAD' ? null : entry.body, { status: entry.status, headers });
}

/** Rows computed from cache and queue, shaped as the query asked. */
export function overlayAnswer(rows: readonly Row[], parts: RequestParts, dataTime: number): Response {
  const headers = { [offlineHeader]: new Date(dataTime).toISOString() };
  if (wantsSingleObject(parts.headers)) {
    const first = rows[0];
    if (first === undefined) return json({ code: 'PGRST116', message: 'sem linha', details: null, hint: null }, 406, headers);
    return json(first, 200, headers);
  }
  const range = `0-${Math.max(rows.length - 1, 0)}/${rows.length}`;
  return json(rows, 200, { ...headers, 'content-range': range });
}
