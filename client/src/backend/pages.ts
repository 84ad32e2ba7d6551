// Reads a long list in pages, because the server answers at most 1,000 rows per request.

export const pageSize = 1000;
export const defaultRowCap = 20000;

export interface AllPages<Row, Failure = unknown> {
  rows: Row[];
  /** The first error met; the rows read before it are kept. */
  error: Failure | null;
  /** True when the cap cut the list (the screen tells the user it is incomplete). */
  truncated: boolean;
}

/**
 * `makeQuery(from, to)` asks for rows from..to, both included (a `.range(from, to)` query).
 * `onPage` gets the rows read so far after each page, so a long list can show its start early.
 */
export async function readAllPages<Row, Failure = unknown>(
  makeQuery: (from: number, to: number) => PromiseLike<{ data: Row[] | null; error: Failure | null }>,
  cap: number = defaultRowCap,
  onPage?: (rowsSoFar: readonly Row[]) => void,
): Promise<AllPages<Row, Failure>> {
  const rows: Row[] = [];
  for (let from = 0; from < cap; from += pageSize) {
    const size = Math.min(pageSize, cap - from);
    const { data, error } = await makeQuery(from, from + size - 1);
    if (error) return { rows, error, truncated: false };
    const page = data ?? [];
    rows.push(...page);
    if (page.length < size) return { rows, error: null, truncated: false };
    onPage?.(rows);
  }
  // Full pages up to the cap: one row more tells whether anything was really left out.
  const probe = await makeQuery(cap, cap);
  const more = probe.error !== null || (probe.data ?? []).length > 0;
  return { rows, error: null, truncated: more };
}
