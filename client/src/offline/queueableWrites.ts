// Which writes may wait for the internet. Everything else (prescriptions, deletes, uploads…) fails offline.
import type { RequestParts } from './requestParts';

export type WriteKind = 'insert' | 'update' | 'procedure';

export const menuItemsProcedure = 'save_menu_items';

const queueableTables: Readonly<Record<string, readonly string[]>> = {
  patients: ['POST', 'PATCH'],
  tutors: ['POST', 'PATCH'],
  patient_weights: ['POST'],
  anamneses: ['POST', 'PATCH'],
  menus: ['POST', 'PATCH'],
};

/** An upsert decides on the server what it replaces; it cannot be answered for in advance. */
function isUpsert(parts: RequestParts): boolean {
  return parts.url.searchParams.has('on_conflict') || /resolution=/.test(parts.headers.get('Prefer') ?? '');
}

/** What the write is when it may be queued, else null. */
export function queueableWrite(parts: RequestParts): { kind: WriteKind; table: string } | null {
  if (parts.procedure === menuItemsProcedure && parts.method === 'POST') return { kind: 'procedure', table: menuItemsProcedure };
  if (!parts.table || !queueableTables[parts.table]?.includes(parts.method)) return null;
  if (parts.method === 'PATCH') return { kind: 'update', table: parts.table };
  return isUpsert(parts) ? null : { kind: 'insert', table: parts.table };
}

/** Gives every row without `id` a new random id; the body keeps its shape. Text that is not rows is kept. */
export function withRowIds(body: string): string {
  let value: unknown;
  try {
    value = JSON.parse(body);
  } catch {
    return body;
  }
  const withId = (row: unknown) =>
    typeof row === 'object' && row !== null && !Array.isArray(row) && (row as { id?: unknown }).id == null
      ? { ...row, id: crypto.randomUUID() }
      : row;
  if (Array.isArray(value)) return JSON.stringify(value.map(withId));
  return typeof value === 'object' && value !== null ? JSON.stringify(withId(value)) : body;
}

