import type { PatientInput } from './energy';
import { callEngine } from './loader';
import type { Species } from './types';

/** Nutrient code → amount (catalog unit). A missing code means no data, never zero. */
export type NutrientAmounts = Record<string, number>;

export interface Food {
  id: string;
  name: string;
  /** Amounts in 100 g as offered. */
  per100g: NutrientAmounts;
}

/** Food id → food. */
export type FoodMap = Record<string, Food>;

export interface MenuItemInput {
  foodId: string;
  grams: number;
}

export interface MenuInput {
  id: string;
  patientId: string;
  items: MenuItemInput[];
}

export type AtwaterSet = 'padrao' | 'modificado';

export interface ComposeOptions {
  /** "modificado" when absent. */
  atwater?: AtwaterSet;
}

export type MineralMatterEstimate =
  | {
      ok: true;
      grams: number;
      method: 'cadastro_ou_diferenca';
      noData: string[];
      negative: string[];
      validated: false;
    }
  | { ok: false; noData: string[] };

export interface Composition {
  patientId: string;
  menuId: string;
  totalGrams: number;
  totals: NutrientAmounts;
  energyKcal: number;
  declaredEnergyKcal: number;
  atwater: AtwaterSet;
  dryMatterGrams: number;
  per1000kcal: NutrientAmounts;
  dryMatterPercent: NutrientAmounts;
  per100gAsFed: NutrientAmounts;
  per100gDryMatter: NutrientAmounts;
  missingFoods: string[];
  mineralMatter: MineralMatterEstimate;
}

export interface ComposeInput {
  patient: PatientInput;
  menu: MenuInput;
  /** When absent, the foods kept by storeFoods are used. */
  foods?: FoodMap;
  options?: ComposeOptions;
}

export function compose(input: ComposeInput): Composition {
  return callEngine<Composition>('compose', input);
}

/** Keeps foods in the engine so later compose calls send only ids and grams. */
export function storeFoods(input: { foods: FoodMap }): { stored: number; total: number } {
  return callEngine('storeFoods', input);
}

export function clearFoods(): { total: number } {
  return callEngine('clearFoods', {});
}

export interface DailyPortion {
  patientId: string;
  gramsPerDay: number;
  gramsPerMeal: number;
  scale: number;
  /** Fixed-weight portion only. */
  kcalPerDay?: number;
}

export function dailyPortionForEnergy(input: {
  composition: Composition;
  targetKcal: number;
  mealsPerDay?: number;
}): DailyPortion {
  return callEngine<DailyPortion>('dailyPortionForEnergy', input);
}

export function dailyPortionFixed(input: {
  composition: Composition;
  portionGrams: number;
  mealsPerDay?: number;
}): DailyPortion {
  return callEngine<DailyPortion>('dailyPortionFixed', input);
}

export type MacroCode = 'proteina' | 'gordura_total' | 'carboidrato';

export interface EnergyDistribution {
  patientId: string;
  percent: Record<MacroCode, number>;
}

export function energyDistribution(input: { composition: Composition }): EnergyDistribution {
  return callEngine<EnergyDistribution>('energyDistribution', input);
}

export type DistributionStatus = 'sem_referencia' | 'abaixo' | 'acima' | 'adequado';

export interface PercentRange {
  min?: number;
  max?: number;
}

export function distributionStatus(input: {
  percent: Partial<Record<MacroCode, number>>;
  targets: Partial<Record<MacroCode, PercentRange>>;
}): Record<MacroCode, DistributionStatus> {
  return callEngine('distributionStatus', input);
}

export type RatioKey = 'calcio_fosforo' | 'potassio_sodio' | 'zinco_cobre' | 'omega6_omega3' | 'epa_dha';

export function ratios(input: { composition: Composition }): Partial<Record<RatioKey, number>> {
  return callEngine('ratios', input);
}

export function ratioAvailability(input: { composition: Composition; ratio: RatioKey }): 'sem_dado' | 'zero' | null {
  return callEngine('ratioAvailability', input);
}

export interface RatioProjectionRow {
  key: RatioKey;
  label: string;
  before: number | null;
  after: number | null;
}

export function ratioProjection(input: { composition: Composition; food: Food; grams: number }): {
  patientId: string;
  rows: RatioProjectionRow[];
} {
  return callEngine('ratioProjection', input);
}

export function mineralMatterEstimate(input: {
  items: { foodId: string; grams: number; per100g: NutrientAmounts }[];
}): MineralMatterEstimate {
  return callEngine<MineralMatterEstimate>('mineralMatterEstimate', input);
}

export type ProximateKey = 'protein' | 'ash' | 'fat' | 'fiber' | 'moisture';

export type CarbohydrateByDifference =
  | { ok: true; raw: number; value: number; negative: boolean }
  | { ok: false; missing: ProximateKey[] };

export function carbohydrateByDifference(input: {
  values: Partial<Record<ProximateKey, number>>;
}): CarbohydrateByDifference {
  return callEngine<CarbohydrateByDifference>('carbohydrateByDifference', input);
}

export function waterNeedByWeight(input: { weightKg: number; mlPerKg?: number }): number {
  return callEngine<number>('waterNeedByWeight', input);
}

export function waterNeedByEnergy(input: { kcal: number; species: Species; mlPerKcal?: number }): number {
  return callEngine<number>('waterNeedByEnergy', input);
}

export function waterToOffer(input: { needMl?: number | null; moistureGrams?: number | null }): number | null {
  return callEngine<number | null>('waterToOffer', input);
}

export function oilVolume(input: { foodName: string; grams: number }): number | null {
  return callEngine<number | null>('oilVolume', input);
}
