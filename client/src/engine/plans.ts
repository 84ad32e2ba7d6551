// Typed wrappers of the engine's feeding plan operations.
import type { MenuInput } from './composition';
import type { FoodGroupCode } from './foodText';
import { callEngine } from './loader';

export type PlanMode = 'escolha' | 'combinado';

export interface PlanMenuInput {
  menuId: string;
  /** The menu's patient. */
  patientId: string;
  energyKcal: number;
  totalGrams: number;
  mealsPerDay: number;
  /** Mode "combinado": the menu's share of the day's energy (%). */
  sharePct?: number | null;
  /** The menu's own daily portion (g), kept in mode "escolha". */
  fixedGramsPerDay?: number | null;
  /** Mode "escolha" with days per menu. */
  days?: number | null;
}

export interface PlanDailyAmountsInput {
  patientId: string;
  mode: PlanMode;
  dailyKcal: number;
  menus: PlanMenuInput[];
}

export interface PlanMenuAmount {
  menuId: string;
  days: number | null;
  kcalPerDay: number;
  scale: number;
  gramsPerDay: number;
  gramsPerMeal: number;
}

export interface PlanDailyAmounts {
  patientId: string;
  mode: PlanMode;
  targetKcal: number;
  menus: PlanMenuAmount[];
}

export function planDailyAmounts(input: PlanDailyAmountsInput): PlanDailyAmounts {
  return callEngine<PlanDailyAmounts>('planDailyAmounts', input);
}

export interface PlanAverageDayInput {
  id: string;
  amounts: PlanDailyAmounts;
  /** Menu id → the menu's items; null (or absent) for a menu that failed to load, which the
   *  engine refuses with "O cardápio {menuId} não foi carregado." rather than averaging without it. */
  itemsByMenuId: Record<string, { foodId: string; grams: number }[] | null>;
}

/** The plan's average day as one recipe, to compose and evaluate like a menu. */
export function planAverageDay(input: PlanAverageDayInput): MenuInput {
  return callEngine<MenuInput>('planAverageDay', input);
}

export interface RotationCalendarInput {
  patientId: string;
  menuCount: number;
  /** Days between menu changes: 1, 2, 3, 4, 5, 7, 10, 14, 15, 20 or 30. */
  rotationDays?: number | null;
  /** Days of each menu (1–31), instead of a period. */
  daysPerMenu?: number[] | null;
  /** "YYYY-MM-DD"; empty or absent: no dates. */
  startDate?: string | null;
}

export interface RotationStep {
  menuIndex: number;
  fromDay: number;
  toDay: number;
  fromDate: string | null;
  toDate: string | null;
}

export interface RotationCalendar {
  patientId: string;
  rotationDays: number | null;
  cycleDays: number;
  steps: RotationStep[];
}

export function rotationCalendar(input: RotationCalendarInput): RotationCalendar {
  return callEngine<RotationCalendar>('rotationCalendar', input);
}

export interface ShoppingLineInput {
  foodId: string;
  name: string;
  gramsPerDay: number;
}

export interface CookingFactor {
  fcy?: number | null;
  fc?: number | null;
  validated?: boolean;
}

export interface ShoppingListInput {
  patientId: string;
  lines: ShoppingLineInput[];
  /** Food id → the food's cooking factors. */
  factors: Record<string, CookingFactor>;
  days: number;
}

export interface ShoppingRow {
  foodId: string;
  name: string;
  status: 'com_fator' | 'sem_fator';
  readyGrams: number;
  rawGrams: number | null;
  buyGrams: number | null;
  correctionApplied: boolean;
  fcy: number | null;
  validated: boolean;
}

export interface ShoppingList {
  patientId: string;
  days: number;
  rows: ShoppingRow[];
  withoutFactor: number;
  allValidated: boolean;
}

export function shoppingList(input: ShoppingListInput): ShoppingList {
  return callEngine<ShoppingList>('shoppingList', input);
}

export type PlanFoodKind = 'alimento' | 'racao' | 'suplemento';

export interface PlanDataItemInput {
  foodId: string;
  /** The name the owner sees. */
  name: string;
  /** The food's database name. */
  catalogName: string;
  kind: string;
  /** The food's stored group. */
  foodGroup?: string | null;
  gramsPerDay: number;
  onceMeal?: boolean;
  factor?: CookingFactor | null;
}

export interface BuildPlanDataInput {
  patientId: string;
  mealsPerDay?: number | null;
  items: PlanDataItemInput[];
}

export interface PlanDataFood {
  foodId: string;
  name: string;
  catalogName: string;
  kind: PlanFoodKind;
  group: FoodGroupCode | null;
  gramsPerDay: number;
  onceMeal: boolean;
  fcy: number | null;
  fc: number | null;
  factorValidated: boolean;
}

/** Plan data kept with the owner's link. */
export interface PlanData {
  v: 1;
  patientId: string;
  mealsPerDay: number;
  foods: PlanDataFood[];
}

/** Null for a plan without patient or without items. */
export function buildPlanData(input: BuildPlanDataInput): PlanData | null {
  return callEngine<PlanData | null>('buildPlanData', input);
}

/** Stored plan data in its known shape, or null when it counts as absent. */
export function readPlanData(input: { planData: unknown }): PlanData | null {
  return callEngine<PlanData | null>('readPlanData', input);
}

export interface OwnerServingAndShoppingInput {
  patientId: string;
  planData: unknown;
  days: number;
}

export interface ServingRow {
  foodId: string;
  name: string;
  kind: PlanFoodKind;
  gramsPerDay: number;
  /** Null when the food goes in one meal or there is one meal a day. */
  gramsPerMeal: number | null;
  onceMeal: boolean;
  addAtServing: boolean;
}

export interface OwnerServingAndShopping {
  patientId: string;
  days: number;
  mealsPerDay: number;
  serving: ServingRow[];
  shopping: ShoppingList;
  validated: false;
}

export function ownerServingAndShopping(input: OwnerServingAndShoppingInput): OwnerServingAndShopping {
  return callEngine<OwnerServingAndShopping>('ownerServingAndShopping', input);
}
