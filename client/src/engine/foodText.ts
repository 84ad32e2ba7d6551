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
