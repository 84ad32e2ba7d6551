// The equality filters of a REST query and the row matching, ordering and limit the offline reads use.

export type Row = Record<string, unknown>;
export type Filters = ReadonlyMap<string, string>;

const notFilters = new Set(['select', 'order', 'limit', 'offset', 'on_conflict', 'columns']);

/** Query parameters whose value begins with "eq." (URL-decoded), except the query's own options. */
export function equalityFilters(search: URLSearchParams): Map<string, string> {
  const filters = new Map<string, string>();
  for (const [name, value] of search) {
    if (!notFilters.has(name) && value.startsWith('eq.')) filters.set(name, value.slice(3));
  }
  return filters;
}

export function filtersOfPath(path: string): Map<string, string> {
  return equalityFilters(new URL(path, 'http://localhost').searchParams);
}

const sameValue = (value: unknown, filter: string) => value !== undefined && value !== null && String(value) === filter;

/** Every filter column is present and equal. */
export function matchesStrictly(row: Row, filters: Filters): boolean {
  return [...filters].every(([column, value]) => sameValue(row[column], value));
}

/**
 * Every filter column the row carries is equal. Rows read from the server under these filters may lack
 * a filtered column (it was not selected) and still belong to the answer.
 */
export function matchesPresent(row: Row, filters: Filters): boolean {
  return [...filters].every(([column, value]) => !(column in row) || sameValue(row[column], value));
}

/** An update reaches a row only by the row's own id when it names one; other filters as far as present. */
export function updateReaches(row: Row, filters: Filters): boolean {
  const id = filters.get('id');
  if (id !== undefined && !sameValue(row.id, id)) return false;
  return matchesPresent(row, filters);
}

function compareValues(a: unknown, b: unknown): number {
  if (typeof a === 'number' && typeof b === 'number') return a - b;
  const left = String(a);
  const right = String(b);
  return left < right ? -1 : left > right ? 1 : 0;
}

/** Sorted by the first column of `order` (descending when so marked), missing values last, ties kept. */
export function sortByOrder(rows: readonly Row[], order: string | null): Row[] {
  const first = order?.split(',')[0]?.trim();
  if (!first) return [...rows];
  const [column, ...options] = first.split('.');
  if (!column) return [...rows];
  const descending = options.includes('desc');
  const missing = (value: unknown) => value === undefined || value === null;
  return rows
    .map((row, index) => ({ row, index }))
    .sort((a, b) => {
      const left = a.row[column];
      const right = b.row[column];
      if (missing(left) || missing(right)) return missing(left) === missing(right) ? a.index - b.index : missing(left) ? 1 : -1;
      const compared = compareValues(left, right);
      return compared === 0 ? a.index - b.index : descending ? -compared : compared;
    })
    .map(({ row }) => row);
}

/** The rows of a JSON body: a list, or one object as a list of one. */
export function rowsOf(body: unknown): Row[] {
  const isRow = (value: unknown): value is Row => typeof value === 'object' && value !== null && !Array.isArray(value);
  if (Array.isArray(body)) return body.filter(isRow);
  return isRow(body) ? [body] : [];
}

export function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}
