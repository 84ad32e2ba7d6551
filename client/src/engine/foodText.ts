// Typed wrappers of the engine's food text operations.
import { callEngine } from './loader';

export type FoodGroupCode =
  | 'carnes'
  | 'peixes'
  | 'ovos_laticinios'
  | 'gorduras'
  | 'vegetais'
  | 'frutas'
  | 'carboidratos'
  | 'leguminosas'
  | 'sementes'
  | 'temperos'
  | 'outros';

export interface FoodGroupEntry {
  code: FoodGroupCode;
  label: string;
}

/** The eleven food groups in display order. */
export function foodGroups(): FoodGroupEntry[] {
  return callEngine<FoodGroupEntry[]>('foodGroups', {});
}

export interface GroupByNameInput {
  name: string;
  /** "alimento" when absent. */
  kind?: string;
}

/** The group a food name reads as; null when the kind is not "alimento". */
export function groupByName(input: GroupByNameInput): FoodGroupCode | null {
  return callEngine<FoodGroupCode | null>('groupByName', input);
}

export interface FoodForGroup {
  name: string;
  kind?: string;
  food_group?: string | null;
}

/** The stored group when it is a known one, else the group by name; null for other kinds. */
export function groupOfFood(input: { food: FoodForGroup }): FoodGroupCode | null {
  return callEngine<FoodGroupCode | null>('groupOfFood', input);
}

/** The typed restriction list ("Não pode comer") as clean entries. */
export function cleanRestrictions(input: { text: string }): string[] {
  return callEngine<string[]>('cleanRestrictions', input);
}

export interface RestrictionsHitInput {
  foodName: string;
  entries: string[];
}

/** The entries that occur in the food name as whole words (plurals with "s"/"es" included). */
export function restrictionsHit(input: RestrictionsHitInput): string[] {
  return callEngine<string[]>('restrictionsHit', input);
}

/** A food row as the backend gives it, for the engine's foods index. */
export interface FoodIndexRow {
  id: string;
  name: string;
  name_es?: string | null;
  kind?: string;
  species?: string | null;
  clinic_id?: string | null;
  source?: string | null;
  food_group?: string | null;
  review_status?: string | null;
  food_table?: string | null;
  product_menu_id?: string | null;
  /** Archived, appended only to resolve names; never offered by search. */
  inactive?: boolean;
}

export type FoodKind = 'alimento' | 'racao' | 'suplemento';

export interface FoodIndexEntry {
  id: string;
  /** Shown name in the interface language. */
  name: string;
  name_pt: string;
  kind: FoodKind;
  species: 'cao' | 'gato' | null;
  clinic_id: string | null;
  source: string | null;
  review_status: string;
  product: boolean;
  table: string;
  group: FoodGroupCode | null;
  inactive: boolean;
}

export interface StoreFoodIndexInput {
  foods: FoodIndexRow[];
  clinicId: string;
  language?: 'pt' | 'es';
  /** Add to the index held (archived foods) instead of replacing it. */
  append?: boolean;
}

/** Keeps the clinic's foods index in the engine session; rows of other clinics are dropped. */
export function storeFoodIndex(input: StoreFoodIndexInput): { total: number; foods: FoodIndexEntry[] } {
  return callEngine<{ total: number; foods: FoodIndexEntry[] }>('storeFoodIndex', input);
}

export function clearFoodIndex(): void {
  callEngine<unknown>('clearFoodIndex', {});
}

export type FoodSearchMode = 'contem' | 'comeca' | 'exata';

export interface FoodSearchFilters {
  kind?: FoodKind;
  group?: FoodGroupCode;
  product?: boolean;
  species?: 'cao' | 'gato';
  /** A composition table, or "todas". */
  table?: string;
  mode?: FoodSearchMode;
  listAll?: boolean;
  clinicOnly?: boolean;
  toValidate?: boolean;
  correctionFoodIds?: string[];
}

export interface FoodSearchInput {
  query: string;
  filters?: FoodSearchFilters;
  /** 60 when absent; 0 = no limit. */
  limit?: number;
}

export interface FoodSearchResult {
  ids: string[];
  /** No food holds every word: these are the best half-matches. */
  approximate: boolean;
  /** Matches before the limit. */
  matched: number;
}

/** Searches the index held by the engine session (only the query and filters travel). */
export function foodSearch(input: FoodSearchInput): FoodSearchResult {
  return callEngine<FoodSearchResult>('foodSearch', input);
}

/** The name an owner reads: the clinic's own name, else the catalog name simplified. */
export function ownerFoodName(input: { name: string; tutorName?: string | null }): string {
  return callEngine<string>('ownerFoodName', input);
}

/** Owner names for a map food id → catalog name, with the clinic's own names by id. */
export function ownerFoodNames(input: { names: Record<string, string>; labels?: Record<string, string> }): Record<string, string> {
  return callEngine<Record<string, string>>('ownerFoodNames', input);
}

/** Spanish rendering of a Portuguese food name, in the case pattern of the words replaced. */
export function spanishFoodName(input: { name: string }): string {
  return callEngine<string>('spanishFoodName', input);
}

export interface PreparationGuide {
  group: FoodGroupCode;
  label: string;
  soaking?: string;
  cooking?: string;
  storage?: string;
}

/** Household preparation advice for the given groups, in display order. */
export function preparationGuide(input: { groups: string[] }): PreparationGuide[] {
  return callEngine<PreparationGuide[]>('preparationGuide', input);
}
