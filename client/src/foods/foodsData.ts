// The foods area's only door to the backend: the clinic's foods index (kept in the engine session
// for the search), archived foods resolved on demand, nutrient values in chunks, owner-facing
// names, and the writes and reviews of foods.
import { backend } from '../backend/client';
import { readAllPages } from '../backend/pages';
import { rpc } from '../backend/rpc';
import { loadEngine } from '../engine/loader';
import {
  foodSearch,
  ownerFoodNames as ownerNamesInEngine,
  storeFoodIndex,
  type FoodIndexEntry,
  type FoodIndexRow,
  type FoodSearchFilters,
} from '../engine/foodText';
import { language } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';

/** Every food of the clinic's index, and by id (archived foods appended when resolved). */
export interface FoodsIndex {
  clinicId: string;
  entries: FoodIndexEntry[];
  byId: Map<string, FoodIndexEntry>;
  /** The rows as read, to hand the engine again after another clinic's index was held. */
  rows: FoodIndexRow[];
}

const indexColumns = 'id, name, kind, species, clinic_id, source, food_group, review_status, food_table, product_menu_id';
const archivedColumns = 'id, name, kind, species, clinic_id, source, food_group, food_table';
// No index holds more foods than this; a clinic reaching it would see its list cut.
const indexRowCap = 200_000;
const archivedChunk = 100;
const valuesChunk = 40;

const withSpanish = (columns: string) => (language() === 'es' ? `${columns}, name_es` : columns);

// ---- The foods index ------------------------------------------------------------------

const indexes = new Map<string, Promise<BackendAnswer<FoodsIndex>>>();
// The engine session holds one index: the clinic (and language) it was last given.
let storedIn: { index: FoodsIndex; language: string } | null = null;

function keepInEngine(index: FoodsIndex, rows: FoodIndexRow[], append: boolean): FoodIndexEntry[] {
  const stored = storeFoodIndex({ foods: rows, clinicId: index.clinicId, language: language(), append });
  storedIn = { index, language: language() };
  return stored.foods;
}

async function loadIndex(clinicId: string): Promise<BackendAnswer<FoodsIndex>> {
  const { rows, error } = await readAllPages<FoodIndexRow>(
    (from, to) =>
      backend()
        .from('foods')
        .select(withSpanish(indexColumns))
        .eq('active', true)
        .order('name')
        .order('id')
        .range(from, to)
        .returns<FoodIndexRow[]>(),
    indexRowCap,
  );
  if (error) return { data: null, error };
  await loadEngine();
  const index: FoodsIndex = { clinicId, entries: [], byId: new Map(), rows };
  // Rows of other clinics are dropped by the engine, whatever the backend answered.
  index.entries = keepInEngine(index, rows, false);
  for (const entry of index.entries) index.byId.set(entry.id, entry);
  return { data: index, error: null };
}

/** The clinic's foods index, loaded once; a failed load is not kept, so the next call retries. */
export function foodsIndex(clinicId: string): Promise<BackendAnswer<FoodsIndex>> {
  let pending = indexes.get(clinicId);
  if (!pending) {
    pending = loadIndex(clinicId).then(
      (answer) => {
        if (answer.error) indexes.delete(clinicId);
        return answer;
      },
      (error: unknown) => {
        indexes.delete(clinicId);
        return { data: null, error };
      },
    );
    indexes.set(clinicId, pending);
  }
  return pending;
}

function ensureInEngine(index: FoodsIndex): void {
  if (storedIn?.index === index && storedIn.language === language()) return;
  keepInEngine(index, index.rows, false);
}

/**
 * Archived foods that menus still use, appended to the index with their `inactive` mark: they
 * resolve names and are never offered by the search.
 */
export async function resolveArchivedFoods(index: FoodsIndex, ids: readonly string[]): Promise<BackendAnswer<FoodsIndex>> {
  const missing = [...new Set(ids)].filter((id) => !index.byId.has(id));
  for (let at = 0; at < missing.length; at += archivedChunk) {
    const { data, error } = await backend()
      .from('foods')
      .select(withSpanish(archivedColumns))
      .in('id', missing.slice(at, at + archivedChunk))
      .returns<FoodIndexRow[]>();
    if (error) return { data: null, error };
    await loadEngine();
    ensureInEngine(index);
    const archived = (data ?? []).map((row) => ({ ...row, inactive: true }));
    index.rows.push(...archived);
    const entries = keepInEngine(index, archived, true);
    for (const entry of entries) {
      if (index.byId.has(entry.id)) continue;
      index.entries.push(entry);
      index.byId.set(entry.id, entry);
    }
  }
  return { data: index, error: null };
}

export interface FoundFoods {
  foods: FoodIndexEntry[];
  /** No food holds every word: the best half-matches. */
  approximate: boolean;
  matched: number;
}

/** The search over the index held by the engine: a keystroke sends only the query and filters. */
export function searchFoods(index: FoodsIndex, query: string, filters: FoodSearchFilters, limit?: number): FoundFoods {
  ensureInEngine(index);
  const found = foodSearch({ query, filters, ...(limit === undefined ? {} : { limit }) });
  const foods = found.ids.map((id) => index.byId.get(id)).filter((entry): entry is FoodIndexEntry => entry !== undefined);
  return { foods, approximate: found.approximate, matched: found.matched };
}

// ---- Nutrient values ------------------------------------------------------------------

/** Nutrient code → amount per 100 g in the catalog unit; a code without a value has no data. */
export type FoodValues = Record<string, number>;

const values = new Map<string, FoodValues>();

interface ValueRow {
  food_id: string;
  nutrient_code: string;
  amount_per_100g: number;
}

/** The values of the given foods, fetched 40 foods a request and kept while the page runs. */
export async function foodValues(ids: readonly string[]): Promise<BackendAnswer<Map<string, FoodValues>>> {
  const missing = [...new Set(ids)].filter((id) => !values.has(id));
  for (let at = 0; at < missing.length; at += valuesChunk) {
    const chunk = missing.slice(at, at + valuesChunk);
    const { rows, error } = await readAllPages<ValueRow>(
      (from, to) =>
        backend()
          .from('food_nutrients')
          .select('food_id, nutrient_code, amount_per_100g')
          .in('food_id', chunk)
          .order('food_id')
          .order('nutrient_code')
          .range(from, to)
          .returns<ValueRow[]>(),
      indexRowCap,
    );
    if (error) return { data: null, error };
    const read = new Map<string, FoodValues>(chunk.map((id) => [id, {}]));
    for (const row of rows) {
      const food = read.get(row.food_id);
      if (food) food[row.nutrient_code] = Number(row.amount_per_100g);
    }
    for (const [id, food] of read) values.set(id, food);
  }
  return { data: new Map(ids.map((id) => [id, values.get(id) ?? {}])), error: null };
}

/** After a save, archive or review: the clinic's index is read again, and the food's values. */
export function invalidateFoods(clinicId: string, foodId?: string): void {
  indexes.delete(clinicId);
  if (storedIn?.index.clinicId === clinicId) storedIn = null;
  if (foodId) values.delete(foodId);
}

// ---- Owner-facing names ---------------------------------------------------------------

/** Food id → the name an owner reads: the clinic's own name when set, else the simplified one. */
export async function ownerFoodNames(clinicId: string, names: Record<string, string>): Promise<BackendAnswer<Record<string, string>>> {
  const ids = Object.keys(names);
  const labels: Record<string, string> = {};
  for (let at = 0; at < ids.length; at += archivedChunk) {
    const { data, error } = await backend()
      .from('clinic_food_labels')
      .select('food_id, tutor_name')
      .eq('clinic_id', clinicId)
      .in('food_id', ids.slice(at, at + archivedChunk))
      .returns<{ food_id: string; tutor_name: string }[]>();
    if (error) return { data: null, error };
    for (const row of data ?? []) labels[row.food_id] = row.tutor_name;
  }
  await loadEngine();
  return { data: ownerNamesInEngine({ names, labels }), error: null };
}

/** The clinic's own owner-facing name of a food; an empty name removes it. */
export async function saveOwnerFoodName(clinicId: string, foodId: string, name: string): Promise<BackendAnswer<null>> {
  const trimmed = name.trim();
  const { error } = trimmed
    ? await backend()
        .from('clinic_food_labels')
        .upsert({ clinic_id: clinicId, food_id: foodId, tutor_name: trimmed, updated_at: new Date().toISOString() }, { onConflict: 'clinic_id,food_id' })
    : await backend().from('clinic_food_labels').delete().eq('clinic_id', clinicId).eq('food_id', foodId);
  return { data: null, error };
}

// ---- Writes and reviews ---------------------------------------------------------------

export interface FoodFields {
  name: string;
  kind: string;
  species: string | null;
  source: string | null;
  food_group: string | null;
  package_label: string | null;
  dose_label: string | null;
  countries: string[];
}

export interface SaveFoodInput {
  /** The client's id for a new food, so that a retried save updates instead of duplicating. */
  id: string;
  base: boolean;
  clinicId: string;
  fields: FoodFields;
  /** Nutrient code → decimal text per 100 g in the catalog unit; a code left out has no data. */
  values: Record<string, string>;
}

/** The food and its values in one transaction; the caller then invalidates. */
export async function saveFood(input: SaveFoodInput): Promise<BackendAnswer<{ id: string; review_status: string }>> {
  const { data, error } = await rpc('save_food', {
    p_id: input.id,
    p_base: input.base,
    p_food: input.base ? input.fields : { ...input.fields, clinic_id: input.clinicId },
    p_values: input.values,
  });
  return { data: (data as { id: string; review_status: string } | null) ?? null, error };
}

/** Archives a food of the mode's rows (base rows, or the clinic's): out of search, still resolvable. */
export async function archiveFood(foodId: string, base: boolean, clinicId: string): Promise<BackendAnswer<null>> {
  const query = backend().from('foods').update({ active: false }).eq('id', foodId);
  const { error } = await (base ? query.is('clinic_id', null) : query.eq('clinic_id', clinicId));
  return { data: null, error };
}

export async function validateBaseFood(foodId: string): Promise<BackendAnswer<null>> {
  const { error } = await rpc('review_base_food', { p_food: foodId, p_ok: true });
  return { data: null, error };
}

export interface FoodCorrection {
  id: string;
  field: string;
  old_value: string | null;
  new_value: string | null;
  note: string | null;
}

export async function openCorrections(foodId: string): Promise<BackendAnswer<FoodCorrection[]>> {
  const { data, error } = await backend()
    .from('food_corrections')
    .select('id, field, old_value, new_value, note')
    .eq('food_id', foodId)
    .eq('status', 'pendente')
    .order('id')
    .returns<FoodCorrection[]>();
  return { data: data ?? null, error };
}

/** Ids of the base foods with open corrections (the list's badge), the first 5,000. */
export async function foodsWithOpenCorrections(): Promise<BackendAnswer<string[]>> {
  const { rows, error } = await readAllPages<{ food_id: string }>(
    (from, to) => backend().from('food_corrections').select('food_id').eq('status', 'pendente').order('food_id').range(from, to),
    5000,
  );
  if (error) return { data: null, error };
  return { data: [...new Set(rows.map((row) => row.food_id))], error: null };
}

/** Applies or refuses exactly the corrections shown; any that arrived later stay open. */
export async function decideCorrections(foodId: string, apply: boolean, shown: readonly FoodCorrection[]): Promise<BackendAnswer<number>> {
  const { data, error } = await rpc('review_food_corrections', { p_food: foodId, p_apply: apply, p_ids: shown.map((c) => c.id) });
  return { data: (data as { decided: number } | null)?.decided ?? null, error };
}

export async function productQueueCount(): Promise<BackendAnswer<number>> {
  const { data, error } = await rpc('product_queue_count');
  return { data: typeof data === 'number' ? data : null, error };
}

export interface RankingQuery {
  clinicId: string;
  nutrient: string;
  order: 'mais' | 'menos';
  /** "todos", a kind, "g:" and a group code, or "produtos" (the clinic's commercial products). */
  type: string;
  table: string;
  query: string;
  limit?: number;
}

export interface RankingRow {
  rank: number;
  food_id: string;
  name: string;
  kind: string;
  product: boolean;
  clinic_id: string | null;
  amount_per_100g: number;
}

/** Foods by one nutrient, every filter applied on the server before the limit (at most 300). */
export async function foodRanking(input: RankingQuery): Promise<BackendAnswer<RankingRow[]>> {
  const { data, error } = await rpc('food_ranking', {
    p_clinic: input.clinicId,
    p_nutrient: input.nutrient,
    p_order: input.order,
    p_type: input.type,
    p_table: input.table,
    p_query: input.query.trim() || null,
    p_limit: input.limit ?? 300,
  });
  return { data: (data as RankingRow[] | null) ?? null, error };
}

// ---- The editor's read (screens) ------------------------------------------------------

export interface EditedFood extends FoodFields {
  id: string;
  clinic_id: string | null;
}

/** One food as the editor starts from it (also a food to copy); null when not visible. */
export async function foodForEditing(foodId: string): Promise<BackendAnswer<EditedFood | null>> {
  const { data, error } = await backend()
    .from('foods')
    .select('id, clinic_id, name, kind, species, source, food_group, package_label, dose_label, countries')
    .eq('id', foodId)
    .maybeSingle<EditedFood>();
  if (error) return { data: null, error };
  return { data: data ? { ...data, countries: Array.isArray(data.countries) ? data.countries : [] } : null, error: null };
}

/** How many of the clinic's product submissions the team sent back to complete (the first 50). */
export async function submissionsToComplete(clinicId: string): Promise<BackendAnswer<number>> {
  const { data, error } = await backend()
    .from('product_submissions')
    .select('id')
    .eq('clinic_id', clinicId)
    .eq('status', 'complemento')
    .limit(50)
    .returns<{ id: string }[]>();
  return { data: error ? null : (data ?? []).length, error };
}
