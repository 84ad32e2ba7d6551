// A menu edited offline that somebody else changed meanwhile: the offline version becomes a copy.
import { parseJson, rowsOf, type Row } from './rowFilters';

/** Whether `current` is a later time than `base` (both timestamps as the server writes them). */
export function changedSince(current: unknown, base: string): boolean {
  if (typeof current !== 'string') return false;
  const left = Date.parse(current);
  const right = Date.parse(base);
  if (Number.isFinite(left) && Number.isFinite(right)) return left > right;
  return current > base;
}

function dayMonth(at: number): string {
  const date = new Date(at);
  const two = (value: number) => String(value).padStart(2, '0');
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}`;
}

const serverColumns = ['id', 'created_at', 'updated_at', 'updated_by'];

function withoutServerColumns(row: Row): Row {
  return Object.fromEntries(Object.entries(row).filter(([column]) => !serverColumns.includes(column)));
}

/** The copy's row: the current menu overlaid with the offline change, under a new id and a telling name. */
export function menuCopy(current: Row, entryBody: string, entryAt: number, copyId: string): Row {
  const change = rowsOf(parseJson(entryBody))[0] ?? {};
  const name = typeof change.name === 'string' ? change.name : String(current.name ?? '');
  return {
    ...withoutServerColumns(current),
    ...withoutServerColumns(change),
    id: copyId,
    name: `${name} (feito sem internet, ${dayMonth(entryAt)})`,
  };
}
