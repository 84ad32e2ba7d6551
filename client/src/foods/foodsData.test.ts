import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

// A backend that answers from tables in memory and records every request's filters.
interface Request {
  table: string;
  filters: Array<[string, string, unknown]>;
  range?: [number, number];
}
const tables: Record<string, Array<Record<string, unknown>>> = {};
const requests: Request[] = [];
let failNext = false;

function query(table: string) {
  const request: Request = { table, filters: [] };
  const builder = {
    select: () => builder,
    order: () => builder,
    returns: () => builder,
    eq: (column: string, value: unknown) => (request.filters.push(['eq', column, value]), builder),
    in: (column: string, values: unknown[]) => (request.filters.push(['in', column, values]), builder),
    range: (from: number, to: number) => ((request.range = [from, to]), builder),
    then: (resolve: (answer: unknown) => void) => {
      requests.push(request);
      if (failNext) {
        failNext = false;
        resolve({ data: null, error: { message: 'offline' } });
        return;
      }
      let rows = tables[table] ?? [];
      for (const [kind, column, value] of request.filters) {
        rows = rows.filter((row) => (kind === 'eq' ? row[column] === value : (value as unknown[]).includes(row[column])));
      }
      const [from, to] = request.range ?? [0, rows.length];
      resolve({ data: rows.slice(from, to + 1), error: null });
    },
  };
  return builder;
}

const rpcCalls: Array<[string, unknown]> = [];
vi.mock('../backend/client', () => ({ backend: () => ({ from: query }) }));
vi.mock('../backend/rpc', () => ({
  rpc: (name: string, args: unknown) => (rpcCalls.push([name, args]), Promise.resolve({ data: { decided: 1 }, error: null })),
}));

const data = await import('./foodsData');
const { loadEngine } = await import('../engine');

beforeAll(() => loadEngine());
beforeEach(() => {
  requests.length = 0;
  rpcCalls.length = 0;
  tables.foods = [
    { id: 'a', name: 'Frango, peito, cozido', kind: 'alimento', clinic_id: null, active: true, food_table: 'taco', review_status: 'validado' },
    { id: 'b', name: 'Frango da clínica', kind: 'alimento', clinic_id: 'c1', active: true, review_status: 'validado' },
    { id: 'x', name: 'Frango de outra clínica', kind: 'alimento', clinic_id: 'c2', active: true, review_status: 'validado' },
    { id: 'old', name: 'Frango, antigo', kind: 'alimento', clinic_id: 'c1', active: false, review_status: 'validado' },
  ];
});

describe('foods data', () => {
  it('keeps only base foods and the clinic\'s own, searches them in the engine, resolves archived foods by id', async () => {
    data.invalidateFoods('c1');
    const { data: index } = await data.foodsIndex('c1');
    expect(index?.entries.map((e) => e.id).sort()).toEqual(['a', 'b']);
    expect(data.searchFoods(index!, 'frango', {}).foods.map((f) => f.id)).toEqual(['b', 'a']);
    await data.resolveArchivedFoods(index!, ['old', 'a']);
    expect(index!.byId.get('old')?.inactive).toBe(true);
    expect(data.searchFoods(index!, 'frango', {}).foods.map((f) => f.id)).toEqual(['b', 'a']);
  });

  it('does not keep a failed index load', async () => {
    data.invalidateFoods('c9');
    failNext = true;
    expect((await data.foodsIndex('c9')).error).not.toBeNull();
    expect((await data.foodsIndex('c9')).error).toBeNull();
  });

  it('reads values 40 foods a request and keeps them until invalidated', async () => {
    const ids = Array.from({ length: 85 }, (_, i) => `f${i}`);
    tables.food_nutrients = ids.map((id, i) => ({ food_id: id, nutrient_code: 'proteina', amount_per_100g: i }));
    const { data: values } = await data.foodValues(ids);
    expect(values?.get('f84')).toEqual({ proteina: 84 });
    const chunks = requests.filter((r) => r.table === 'food_nutrients').map((r) => (r.filters[0]?.[2] as string[]).length);
    expect(chunks).toEqual([40, 40, 5]);
    await data.foodValues(['f1']);
    expect(requests.filter((r) => r.table === 'food_nutrients')).toHaveLength(3);
    data.invalidateFoods('c1', 'f1');
    await data.foodValues(['f1']);
    expect(requests.filter((r) => r.table === 'food_nutrients')).toHaveLength(4);
  });

  it('owner names use the clinic\'s own name, else the simplified one', async () => {
    tables.clinic_food_labels = [{ clinic_id: 'c1', food_id: 'b', tutor_name: 'Frango do Rex' }];
    const { data: names } = await data.ownerFoodNames('c1', { a: 'FRANGO, PEITO, SEM PELE, COZIDO', b: 'Frango da clínica' });
    expect(names).toEqual({ a: 'Peito de frango, sem pele, cozido', b: 'Frango do Rex' });
  });

  it('decides only the corrections shown', async () => {
    await data.decideCorrections('a', true, [{ id: 'k1', field: 'calcio', old_value: '1', new_value: '2', note: null }]);
    expect(rpcCalls).toEqual([['review_food_corrections', { p_food: 'a', p_apply: true, p_ids: ['k1'] }]]);
  });
});
