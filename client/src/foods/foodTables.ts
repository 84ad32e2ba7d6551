// The composition-table choice shared by every table select: which tables the index holds, and
// the choice a fresh page starts with.
import type { FoodIndexEntry } from '../engine/foodText';

export const foodTableStorageKey = 'pd-tabela-alimentos';
export const allTables = 'todas';

/** Tables of the index's base foods, `pradelo` first, then the others sorted. */
export function tablesInIndex(entries: readonly FoodIndexEntry[]): string[] {
  const tables = new Set<string>();
  for (const entry of entries) {
    if (entry.clinic_id === null && entry.kind === 'alimento' && !entry.inactive) tables.add(entry.table);
  }
  return [...tables].sort((a, b) => (a === 'pradelo' ? -1 : b === 'pradelo' ? 1 : a.localeCompare(b)));
}

/**
 * The stored choice when the index holds that table (or it is "todas"), else every table: a
 * fixed default would hide most of a base that comes from other tables.
 */
export function defaultFoodTable(tables: readonly string[], stored: string | null): string {
  if (stored === allTables) return allTables;
  return stored !== null && tables.includes(stored) ? stored : allTables;
}

export function readStoredFoodTable(): string | null {
  try {
    return globalThis.localStorage?.getItem(foodTableStorageKey) ?? null;
  } catch {
    return null;
  }
}

export function storeFoodTable(table: string): void {
  try {
    globalThis.localStorage?.setItem(foodTableStorageKey, table);
  } catch {
    // Storage blocked: the choice lasts only for this page.
  }
}
