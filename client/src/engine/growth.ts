// Typed wrappers of the engine's growth operations.
import { callEngine } from './loader';
import type { Species } from './types';

export type PatientSex = 'femea' | 'macho';

/** Nine weights, lowest percentile line first. */
export type GrowthLines = number[];

export interface GrowthCurve {
  /** "cao_{f|m}_{1..5}", "gato_f", "gato_m". */
  key: string;
  species: Species;
  sex: PatientSex;
  /** The dog adult weight class of the curve; null for cats. */
  adultMinKg: number | null;
  adultMaxKg: number | null;
  percentiles: number[];
  startWeek: number;
  endWeek: number;
  /** Nine lines, each with one weight (kg) per whole week from startWeek to endWeek. */
  kg: number[][];
  /** False when the built-in data lack weeks of this curve (then it has no values). */
  complete: boolean;
}

/** A curve named by its key or given as the record returned by curveFor. */
export type CurveRef = string | Pick<GrowthCurve, 'key'>;

/** Every built-in curve (dogs female 1–5, male 1–5, cats female, male). */
export function growthCurves(): GrowthCurve[] {
  return callEngine<GrowthCurve[]>('growthCurves', {});
}

export interface CurveForInput {
  species: Species | string;
  sex?: string;
  /** Dog adult weight class 1–5. */
  adultClass?: number | null;
}

/** The curve for a cat by sex, or for a dog by sex and adult class; null for a dog without class. */
export function curveFor(input: CurveForInput): GrowthCurve | null {
  return callEngine<GrowthCurve | null>('curveFor', input);
}

export interface AdultWeightClass {
  id: number;
  label: string;
  minKg: number;
  maxKg: number;
}

export function adultWeightClasses(): AdultWeightClass[] {
  return callEngine<AdultWeightClass[]>('adultWeightClasses', {});
}

export interface AdultClassOfInput {
  expectedAdultKg: number;
}

/** Dog adult weight class 1–5 of an expected adult weight; null when not > 0 or above 40 kg. */
export function adultClassOf(input: AdultClassOfInput): number | null {
  return callEngine<number | null>('adultClassOf', input);
}

export interface CurveValuesAtInput {
  curve: CurveRef;
  /** Fractions allowed. */
  ageWeeks: number;
}

/** The nine line weights at an age, linear between whole weeks; null outside the curve. */
export function curveValuesAt(input: CurveValuesAtInput): GrowthLines | null {
  return callEngine<GrowthLines | null>('curveValuesAt', input);
}

export interface GrowthPointInput {
  ageWeeks: number;
  weightKg: number;
}

export type GrowthStatus = 'fora_da_curva' | 'muito_abaixo' | 'saudavel' | 'excesso';

export interface GrowthPoint {
  ageWeeks: number;
  weightKg: number;
  status: GrowthStatus;
  /** 0–9: how many lines lie at or below the weight; null off the curve. */
  band: number | null;
  below: number | null;
  above: number | null;
}

export interface PlaceWeightsInput {
  patientId: string;
  curve: CurveRef;
  points: GrowthPointInput[];
}

export interface GrowthPlacement {
  patientId: string;
  curveKey: string;
  curveComplete: boolean;
  /** Points sorted by age. */
  points: GrowthPoint[];
  /** Band of the last point on the curve − band of the first; 0 with fewer than two. */
  linesCrossed: number;
  validated: false;
}

export function placeWeights(input: PlaceWeightsInput): GrowthPlacement {
  return callEngine<GrowthPlacement>('placeWeights', input);
}

export interface IdealWeightFromScoreInput {
  currentKg: number;
  /** Body condition score 1–9. */
  score: number;
}

export interface IdealWeightFromScore {
  idealKg: number;
  changePercent: number;
  source: string;
  validated: false;
}

export function idealWeightFromScore(input: IdealWeightFromScoreInput): IdealWeightFromScore {
  return callEngine<IdealWeightFromScore>('idealWeightFromScore', input);
}

export interface BreedWeights {
  name: string;
  /** 0 or absent = unknown. */
  femaleKg?: number | null;
  maleKg?: number | null;
}

export interface AdultWeightFromBreedInput {
  breed: BreedWeights;
  sex?: string;
}

export interface AdultWeightFromBreed {
  idealKg: number;
  /** Only when the mean of the female and male weights was taken. */
  rangeKg?: { min: number; max: number };
  source: string;
  validated: false;
}

export function adultWeightFromBreed(input: AdultWeightFromBreedInput): AdultWeightFromBreed | null {
  return callEngine<AdultWeightFromBreed | null>('adultWeightFromBreed', input);
}

export interface PlausibleWeightInput {
  species: Species | string;
  weightKg: number;
}

export interface ImplausibleWeight {
  /** The species maximum (kg). */
  max: number;
  /** The weight read as typed in grams, when that is plausible. */
  asGramsKg: number | null;
}

/** Null when the weight is plausible for the species. */
export function plausibleWeight(input: PlausibleWeightInput): ImplausibleWeight | null {
  return callEngine<ImplausibleWeight | null>('plausibleWeight', input);
}

export interface BodyMeasurements {
  patientId: string;
  species: Species | string;
  sex?: string;
  hockPatellaCm?: number;
  pelvicCm?: number;
  thoracicCm?: number;
}

export interface BodyFatResult {
  patientId: string;
  bodyFatPct: number;
  formula: string;
  validated: false;
}

export function bodyFat(input: { measurements: BodyMeasurements }): BodyFatResult {
  return callEngine<BodyFatResult>('bodyFat', input);
}

export interface WeightAtTargetFatInput {
  currentKg: number;
  fatPct: number;
  /** 20 when absent. */
  targetFatPct?: number;
}

export function weightAtTargetFat(input: WeightAtTargetFatInput): number {
  return callEngine<number>('weightAtTargetFat', input);
}

export type FatClass = 'abaixo' | 'ideal' | 'acima' | 'obeso';

export function fatClass(input: { fatPct: number }): FatClass {
  return callEngine<FatClass>('fatClass', input);
}
