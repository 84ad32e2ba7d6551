// Typed wrappers of the engine's supplementation operations.
import type { Composition, Food, NutrientAmounts, RatioKey } from './composition';
import type { CheckStatus, Evaluation } from './evaluation';
import { callEngine } from './loader';
import type { Species } from './types';

/** Percentages above the minimum, parsed by the editor from the menu's `supplement_pcts`. */
export interface SupplementPercentages {
  /** 0 when absent. */
  all?: number;
  /** Summary group → %. */
  groups?: Record<string, number>;
  /** Nutrient code → %. */
  nutrients?: Record<string, number>;
  /** Fibre target as % of dry matter (0–80). */
  fiberDmPct?: number;
}

export interface DailyNutrientRow {
  code: string;
  name: string;
  unit: string;
  group: string;
  hasRequirement: boolean;
  minPerDay: number | null;
  maxPerDay: number | null;
  menuPerDay: number | null;
  status: CheckStatus | 'sem_exigencia';
  deficitPerDay: number | null;
  excessPerDay: number | null;
  restrictPerDay: number | null;
  /** Only when the check has a min. */
  pct?: number;
  targetPerDay: number | null;
  aboveMax: boolean;
  partial: boolean;
  supplementPerDay: number | null;
  dmPercent?: number;
  /** Fibre row only, with a fibre target. */
  targetDmPercent?: number;
}

export interface DailyNutrientTable {
  patientId: string;
  dayKcal: number;
  rows: DailyNutrientRow[];
  validated: false;
}

export function dailyNutrientTable(input: {
  evaluation: Evaluation;
  composition: Composition;
  dayKcal: number;
  percentages?: SupplementPercentages;
  partialCodes?: string[];
}): DailyNutrientTable {
  return callEngine<DailyNutrientTable>('dailyNutrientTable', input);
}

export interface CommercialFoodShare {
  patientId: string;
  dayKcal: number;
  gramsPerDay: number;
  sharePct: number;
  perDay: NutrientAmounts;
  validated: false;
}

/** `commercial` is the composition of the commercial food items, `composition` the whole menu. */
export function commercialFoodShare(input: {
  commercial: Composition;
  composition: Composition;
  dayKcal: number;
}): CommercialFoodShare {
  return callEngine<CommercialFoodShare>('commercialFoodShare', input);
}

/** Ids of the foods that have none of the evaluated codes of the summary group. */
export function foodsWithoutGroupData(input: {
  foods: Pick<Food, 'id' | 'per100g'>[];
  group: string;
  evaluatedCodes: string[];
}): string[] {
  return callEngine<string[]>('foodsWithoutGroupData', input);
}

export type FineTuneResult =
  | { patientId: string; ok: true; addGrams: number; resultPer1000kcal: number }
  | { patientId: string; ok: false; reason: 'sem_dado' | 'impossivel' | 'ja_atingido'; message: string };

export function fineTuneOne(input: {
  composition: Composition;
  food: Food;
  code: string;
  desiredPer1000kcal: number;
  /** Grams of this food already in the menu (0 = nothing may be removed). */
  removableGrams?: number;
}): FineTuneResult {
  return callEngine<FineTuneResult>('fineTuneOne', input);
}

export function fineTuneOnePreview(input: {
  composition: Composition;
  food: Food;
  codes: string[];
  grams: number;
}): { patientId: string; values: Record<string, number | null> } {
  return callEngine('fineTuneOnePreview', input);
}

export interface FineTuneTarget {
  code: string;
  targetPer1000kcal: number;
  maxPer1000kcal?: number;
}

export interface FineTuneRow {
  code: string;
  beforePer1000kcal: number;
  afterPer1000kcal: number | null;
  targetPer1000kcal: number;
  status: 'sem_dado' | 'acima_maximo' | 'abaixo' | 'atingido' | 'ja_atingido';
}

export interface FineTuneSeveralResult {
  patientId: string;
  addGrams: number;
  addedKcal: number;
  rows: FineTuneRow[];
}

export function fineTuneSeveral(input: {
  composition: Composition;
  food: Food;
  targets: FineTuneTarget[];
}): FineTuneSeveralResult {
  return callEngine<FineTuneSeveralResult>('fineTuneSeveral', input);
}

export interface FineTuneCandidate extends FineTuneSeveralResult {
  foodId: string;
  /** The nutrient whose grams were used. */
  driver: string;
  /** How many targets the food reaches. */
  reached: number;
}

/** Foods that can add something for the targets, ranked: most targets reached, then fewer grams (calcium preferred as driver). */
export function fineTuneCandidates(input: { composition: Composition; foods: Food[]; targets: FineTuneTarget[] }): FineTuneCandidate[] {
  return callEngine<FineTuneCandidate[]>('fineTuneCandidates', input);
}

/** The ratios of the day once the table's supplements are added (menu per day + supplement per day). */
export function supplementedRatios(input: { rows: Pick<DailyNutrientRow, 'code' | 'menuPerDay' | 'supplementPerDay'>[] }): Partial<Record<RatioKey, number>> {
  return callEngine('supplementedRatios', input);
}

export interface ScalingFactor {
  patientId: string;
  factor: number;
}

export function energyScalingFactor(input: { composition: Composition; targetKcal: number }): ScalingFactor {
  return callEngine<ScalingFactor>('energyScalingFactor', input);
}

/** Foods scale, supplement items keep their quantity; apply the factor to the non-supplement items. */
export function easyFactor(input: { composition: Composition; targetKcal: number; supplementKcal?: number }): ScalingFactor {
  return callEngine<ScalingFactor>('easyFactor', input);
}

export function weightScalingFactor(input: { composition: Composition; wantedGrams: number }): ScalingFactor {
  return callEngine<ScalingFactor>('weightScalingFactor', input);
}

/** The three factors at once; each is present only when its wanted value is given. */
export function scalingFactors(input: {
  composition: Composition;
  targetKcal?: number;
  supplementKcal?: number;
  wantedGrams?: number;
}): { patientId: string; energy?: number; easy?: number; weight?: number } {
  return callEngine('scalingFactors', input);
}

/** The items with grams = rounded grams × factor; every other field is kept. */
export function applyFactor<Item extends { grams: number }>(input: { items: Item[]; factor: number }): Item[] {
  return callEngine<Item[]>('applyFactor', input);
}

export function roundGrams(input: { grams: number }): number {
  return callEngine<number>('roundGrams', input);
}

export interface RecipeLabelOptions {
  /** Menu items; a name lets the sheet test for animal-origin ingredients. */
  items: { foodId: string; grams: number; name?: string }[];
  supplementComp?: Composition;
  species: Species;
  lifeStage: string;
  partialCodes?: string[];
  feedingWeights?: number[];
}

export interface LabelGuarantee {
  code: string;
  name: string;
  unit: string;
  kind: 'min' | 'max' | 'min_max' | 'extra' | 'enriquecimento';
  perKg: number | null;
  /** Calcium ("min_max") only. */
  min?: number;
  max?: number;
  partial: boolean;
}

export interface RecipeLabel {
  patientId: string;
  recipeGrams: number;
  emKcalPerKg: number;
  ingredients: { foodId: string; grams: number; pct: number }[];
  feedingTable: { weightKg: number; kcalPerDay: number; gramsPerDay: number }[];
  /** Why the feeding table is empty (puppies and kittens). */
  feedingNote?: string;
  guarantees: LabelGuarantee[];
  animalOrigin: boolean;
  /** "USO PROIBIDO NA ALIMENTAÇÃO DE RUMINANTES." when some named ingredient is of animal origin. */
  warning?: string;
  validated: false;
}

export function recipeLabel(input: { patientId: string; composition: Composition; options: RecipeLabelOptions }): RecipeLabel {
  return callEngine<RecipeLabel>('recipeLabel', input);
}

/** Component names of a supplement (amount > 0), in label order. */
export function supplementComponents(input: { amounts: NutrientAmounts }): string[] {
  return callEngine<string[]>('supplementComponents', input);
}

/** At least 3 components: the label lists the supplement by its components. */
export function listedByComponents(input: { amounts: NutrientAmounts }): boolean {
  return callEngine<boolean>('listedByComponents', input);
}

export function isAnimalOrigin(input: { ingredientNames: string[] }): boolean {
  return callEngine<boolean>('isAnimalOrigin', input);
}
