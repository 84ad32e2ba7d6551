import { beforeEach, expect, test, vi } from 'vitest';

// The menus table in memory: an update answers the rows its filters matched.
let menus: Array<Record<string, unknown>> = [];
const rpcCalls: Array<[string, unknown]> = [];

function query(table: string) {
  const filters: Array<[string, unknown]> = [];
  let changes: Record<string, unknown> | null = null;
  const builder = {
    update: (values: Record<string, unknown>) => ((changes = values), builder),
    eq: (column: string, value: unknown) => (filters.push([column, value]), builder),
    select: () => builder,
    returns: () => builder,
    then: (resolve: (answer: unknown) => void) => {
      const rows = (table === 'menus' ? menus : []).filter((row) => filters.every(([column, value]) => row[column] === value));
      for (const row of rows) Object.assign(row, changes, { updated_at: '2026-01-05T12:00:00.000Z' });
      resolve({ data: rows.map((row) => ({ id: row.id, updated_at: row.updated_at })), error: null });
    },
  };
  return builder;
}

vi.mock('../backend/client', () => ({ backend: () => ({ from: query }) }));
vi.mock('../backend/rpc', () => ({ rpc: (name: string, args: unknown) => (rpcCalls.push([name, args]), Promise.resolve({ data: 1, error: null })) }));

const { saveMenu, MenuNotSavedError, deleteTemplates, renameTemplate } = await import('./menusData');

beforeEach(() => {
  menus = [
    { id: 'm1', clinic_id: 'c1', patient_id: 'p1', name: 'Cardápio 1', is_template: false },
    { id: 't1', clinic_id: 'c1', patient_id: null, name: 'Renal', is_template: true },
  ];
  rpcCalls.length = 0;
});

const items = [{ food_id: 'f1', grams: 100, price_per_100g: null }];

test('a save writes the row, then the whole item list, and answers the new time', async () => {
  const answer = await saveMenu('c1', 'p1', 'm1', { target_kcal: 600 }, items);
  expect(answer).toEqual({ data: '2026-01-05T12:00:00.000Z', error: null });
  expect(menus[0]!.target_kcal).toBe(600);
  expect(rpcCalls).toEqual([['save_menu_items', { p_menu_id: 'm1', p_items: items }]]);
});

test.each([
  ['another clinic', 'c2', 'p1', 'm1'],
  ['another patient', 'c1', 'p2', 'm1'],
  ['a deleted menu', 'c1', 'p1', 'gone'],
])('an update matching no row (%s) is an error, and the items are not sent', async (_label, clinic, patient, menu) => {
  const answer = await saveMenu(clinic, patient, menu, { target_kcal: 600 }, items);
  expect(answer.error).toBeInstanceOf(MenuNotSavedError);
  expect(rpcCalls).toEqual([]);
});

test('several templates go one by one and the first refusal stops the rest', async () => {
  const tried: string[] = [];
  const answer = await deleteTemplates(['a', 'b', 'c'], async (id) => (tried.push(id), id === 'b' ? { data: null, error: new Error('recusado') } : { data: null, error: null }));
  expect(tried).toEqual(['a', 'b']);
  expect(answer.deleted).toBe(1);
  expect(answer.error).toBeInstanceOf(Error);
});

test('a rename reaches only a template of the clinic', async () => {
  expect((await renameTemplate('c1', 't1', 'Renal 2')).error).toBeNull();
  expect(menus[1]!.name).toBe('Renal 2');
  expect((await renameTemplate('c1', 'm1', 'Outro')).error).toBeInstanceOf(MenuNotSavedError);
  expect((await renameTemplate('c2', 't1', 'Outro')).error).toBeInstanceOf(MenuNotSavedError);
});
