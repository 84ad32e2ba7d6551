import { describe, expect, it } from 'vitest';
import { readAllPages } from './pages';

/** A table of `available` rows answering range queries, failing on the page that starts at `failFrom`. */
function table(available: number, failFrom?: number) {
  const ranges: Array<[number, number]> = [];
  const query = async (from: number, to: number) => {
    ranges.push([from, to]);
    if (from === failFrom) return { data: null, error: { message: 'canceling statement due to statement timeout' } };
    const rows = Array.from({ length: Math.max(0, Math.min(to, available - 1) - from + 1) }, (_, i) => from + i);
    return { data: rows, error: null };
  };
  return { query, ranges };
}

describe('readAllPages', () => {
  const cases = [
    { name: 'empty table', available: 0, cap: undefined, rows: 0, requests: 1, truncated: false, failed: false },
    { name: 'exactly one page', available: 1000, cap: undefined, rows: 1000, requests: 2, truncated: false, failed: false },
    { name: 'short last page', available: 2500, cap: undefined, rows: 2500, requests: 3, truncated: false, failed: false },
    { name: 'more than the cap', available: 20001, cap: undefined, rows: 20000, requests: 21, truncated: true, failed: false },
    { name: 'exactly the cap', available: 20000, cap: undefined, rows: 20000, requests: 21, truncated: false, failed: false },
    { name: 'cap inside a page', available: 5000, cap: 1500, rows: 1500, requests: 3, truncated: true, failed: false },
    { name: 'error on page 3', available: 9000, cap: undefined, failFrom: 2000, rows: 2000, requests: 3, truncated: false, failed: true },
  ];

  it.each(cases)('$name', async ({ available, cap, failFrom, rows, requests, truncated, failed }) => {
    const { query, ranges } = table(available, failFrom);
    const result = await readAllPages(query, cap);
    expect(result.rows).toHaveLength(rows);
    expect(result.rows.every((row, i) => row === i)).toBe(true);
    expect(ranges).toHaveLength(requests);
    expect(result.truncated).toBe(truncated);
    expect(result.error !== null).toBe(failed);
  });

  it('hands over the rows read so far after each full page', async () => {
    const { query } = table(2500);
    const sizes: number[] = [];
    await readAllPages(query, undefined, (soFar) => sizes.push(soFar.length));
    expect(sizes).toEqual([1000, 2000]);
  });

  it('asks for consecutive pages of 1,000', async () => {
    const { query, ranges } = table(2500);
    await readAllPages(query);
    expect(ranges).toEqual([
      [0, 999],
      [1000, 1999],
      [2000, 2999],
    ]);
  });
});
