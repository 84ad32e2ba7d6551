// The rows a read would get from the server once the queued writes arrive: cached rows plus the queue.
import { menuItemsProcedure } from './queueableWrites';
import type { QueueEntry } from './queueStore';
import {
  equalityFilters,
  filtersOfPath,
  matchesPresent,
  matchesStrictly,
  parseJson,
  rowsOf,
  sortByOrder,
  updateReaches,
  type Row,
} from './rowFilters';

const insertedRows = (entry: QueueEntry): Row[] => (entry.method === 'POST' && entry.table !== menuItemsProcedure ? rowsOf(parseJson(entry.body)) : []);

function listedMenu(entry: QueueEntry): string | undefined {
  const menuId = (parseJson(entry.body) as { p_menu_id?: unknown } | undefined)?.p_menu_id;
  return menuId === undefined || menuId === null ? undefined : String(menuId);
}

function concerns(entry: QueueEntry, table: string): boolean {
  return entry.table === table || (table === 'menu_items' && entry.table === menuItemsProcedure);
}

/**
 * The overlaid rows of a table read, or null when there is nothing to build on (no cached rows and the
 * query is not about rows made offline). `cachedBody` is the cached answer's text, when there is one.
 */
export function overlayRows(table: string, search: URLSearchParams, cachedBody: string | null, entries: readonly QueueEntry[]): Row[] | null {
  const filters = equalityFilters(search);
  const cached = cachedBody === null ? undefined : parseJson(cachedBody);
  let rows: Row[];
  if (cached !== undefined && (Array.isArray(cached) || (typeof cached === 'object' && cached !== null))) {
    rows = rowsOf(cached);
  } else {
    const offlineIds = new Set(entries.flatMap((entry) => insertedRows(entry).map((row) => String(row.id))));
    const aboutOfflineRow = [...filters.values()].some((value) => offlineIds.has(value));
    const matchingInsert = entries.some((entry) => entry.table === table && insertedRows(entry).some((row) => matchesStrictly(row, filters)));
    // A queued item list replaces the menu's items whole, so nothing earlier is needed to answer them.
    const itemList = table === 'menu_items' && entries.some((entry) => entry.table === menuItemsProcedure && listedMenu(entry) === filters.get('menu_id'));
    if (!aboutOfflineRow && !matchingInsert && !itemList) return null;
    rows = [];
  }

  for (const entry of entries) {
    if (!concerns(entry, table)) continue;
    rows = applyEntry(rows, entry, filters);
  }

  const kept = rows.filter((row) => matchesPresent(row, filters));
  const sorted = sortByOrder(kept, search.get('order'));
  const limit = Number.parseInt(search.get('limit') ?? '', 10);
  return Number.isFinite(limit) && limit >= 0 ? sorted.slice(0, limit) : sorted;
}

function applyEntry(rows: Row[], entry: QueueEntry, filters: ReadonlyMap<string, string>): Row[] {
  if (entry.table === menuItemsProcedure) {
    const call = parseJson(entry.body) as { p_menu_id?: unknown; p_items?: unknown } | undefined;
    const menuId = filters.get('menu_id');
    if (menuId === undefined || listedMenu(entry) !== menuId) return rows;
    const clinicId = filters.get('clinic_id');
    return rowsOf(Array.isArray(call?.p_items) ? call?.p_items : []).map((item, position) => ({
      ...item,
      menu_id: call?.p_menu_id,
      position,
      ...(clinicId === undefined ? {} : { clinic_id: clinicId }),
    }));
  }
  if (entry.method === 'POST') {
    const present = new Set(rows.map((row) => String(row.id)));
    const added = insertedRows(entry).filter((row) => matchesStrictly(row, filters) && !present.has(String(row.id)));
    return [...rows, ...added];
  }
  const change = rowsOf(parseJson(entry.body))[0];
  if (!change) return rows;
  const reach = filtersOfPath(entry.path);
  return rows.map((row) => (updateReaches(row, reach) ? { ...row, ...change } : row));
}
