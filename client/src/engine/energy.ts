import { callEngine } from './loader';
import type { Species } from './types';

export type LifeStage = 'adulto' | 'filhote';
export type Condition = 'castrado' | 'obeso' | 'gestante' | 'lactante' | 'exotico';
export type BreedSize = 'pequena' | 'media' | 'grande' | 'gigante';
export type WeightBasis = 'atual' | 'ideal';

/** The patient snapshot every energy and composition calculation starts from. */
export interface PatientInput {
  id: string;
  species: Species;
  lifeStage: LifeStage;
  /** Latest weight entry. */
  currentWeightKg: number;
  ageMonths?: number;
  /** Only for puppies and kittens. */
  ageDays?: number;
  /** For a puppy or kitten: the expected adult weight. */
  idealWeightKg?: number;
  condition?: Condition;
  pregnantWeek?: number;
  lactationWeek?: number;
  litterSize?: number;
  breedSize?: BreedSize;
  activityFactor?: number;
}

export interface RestingEnergyInput {
  weightKg: number;
}

/** Resting energy requirement in kcal per day (70 × weight^0,75). */
export function restingEnergy(input: RestingEnergyInput): number {
  return callEngine<number>('restingEnergy', input);
}

export interface PatientOnlyInput {
  patient: PatientInput;
}

export interface EnergyResult {
  patientId: string;
  weightBasis: WeightBasis;
  weightUsedKg: number;
  restingKcal: number;
  /** maintenanceKcal ÷ restingKcal. */
  factor: number;
  /** Only when the adult legacy formula k × weight^exponent gave the result. */
  energyFactor?: number;
  exponent?: number;
  factorSource: string;
  factorValidated: false;
  maintenanceKcal: number;
}

/** Maintenance energy by the patient's situation, with the formula that explains it. */
export function maintenanceEnergy(input: PatientOnlyInput): EnergyResult {
  return callEngine<EnergyResult>('maintenanceEnergy', input);
}

export interface LegacyFactorEnergyInput {
  patient: PatientInput;
  factor: number;
  /** Defaults to "atual"; a goal weight goes in as the patient's ideal weight with "ideal". */
  weightBasis?: WeightBasis;
}

export interface LegacyFactorEnergy {
  patientId: string;
  weightBasis: WeightBasis;
  weightUsedKg: number;
  exponent: number;
  factor: number;
  maintenanceKcal: number;
}

/** k × weight^0,75 (dogs) or weight^0,67 (cats). */
export function legacyFactorEnergy(input: LegacyFactorEnergyInput): LegacyFactorEnergy {
  return callEngine<LegacyFactorEnergy>('legacyFactorEnergy', input);
}

export interface NerMultipleInput {
  weightKg: number;
  multiplier: number;
}

/** Resting energy × multiplier, kcal per day. */
export function nerMultiple(input: NerMultipleInput): number {
  return callEngine<number>('nerMultiple', input);
}

export interface SuggestedLegacyFactor {
  patientId: string;
  factor: number;
  range: [number, number] | null;
  fromActivity: boolean;
}

/** Default factor of the legacy mode: the activity factor where it applies, else the table. */
export function suggestedLegacyFactor(input: PatientOnlyInput): SuggestedLegacyFactor {
  return callEngine<SuggestedLegacyFactor>('suggestedLegacyFactor', input);
}

export interface ActivityFactorsInput {
  species: Species;
}

export interface ActivityFactor {
  id: string;
  value: number;
  label: string;
}

/** The species' activity-factor suggestions in picker order. */
export function activityFactors(input: ActivityFactorsInput): ActivityFactor[] {
  return callEngine<ActivityFactor[]>('activityFactors', input);
}

export interface NeonateEnergy {
  patientId: string;
  weightUsedKg: number;
  minKcal: number;
  maxKcal: number;
  maintenanceKcal: number;
  feedingsPerDay: number;
  source: string;
  validated: false;
}

/** Energy band of a dog puppy up to 27 days old. */
export function neonateEnergy(input: PatientOnlyInput): NeonateEnergy {
  return callEngine<NeonateEnergy>('neonateEnergy', input);
}

export interface NeonateMilkVolumesInput {
  patient: PatientInput;
  /** Defaults to 1,37 kcal/ml, the home-made substitute. */
  kcalPerMl?: number;
}

export interface NeonateMilkVolumes {
  patientId: string;
  kcalPerMl: number;
  feedingsPerDay: number;
  mlPerDayMin: number;
  mlPerDayMax: number;
  mlPerFeedingMin: number;
  mlPerFeedingMax: number;
}

export function neonateMilkVolumes(input: NeonateMilkVolumesInput): NeonateMilkVolumes {
  return callEngine<NeonateMilkVolumes>('neonateMilkVolumes', input);
}

export interface StomachCapacityInput {
  patientId: string;
  weightKg: number;
}

export interface StomachCapacity {
  patientId: string;
  /** Per feeding: 4 ml per 100 g of body weight. */
  ml: number;
}

export function stomachCapacity(input: StomachCapacityInput): StomachCapacity {
  return callEngine<StomachCapacity>('stomachCapacity', input);
}

export interface WeaningStageInput {
  ageDays: number;
}

/** Shares are percentages of the day's calories; min equals max for a single value. */
export interface WeaningStage {
  fromDay: number;
  toDay: number;
  milkPctMin: number;
  milkPctMax: number;
  solidPctMin: number;
  solidPctMax: number;
  goal: string;
  consistency: string;
}

/** The weaning stage of an age from 0 to 56 days; null outside. */
export function weaningStage(input: WeaningStageInput): WeaningStage | null {
  return callEngine<WeaningStage | null>('weaningStage', input);
}

export interface ObesityReference {
  patientId: string;
  idealKg: number;
  factor: number;
  exponent: number;
  kcal: number;
  validated: false;
}

/** Dog 95 × ideal^0,75, cat 85 × ideal^0,67. */
export function obesityReference(input: PatientOnlyInput): ObesityReference {
  return callEngine<ObesityReference>('obesityReference', input);
}

export interface IsBelowObesityReferenceInput {
  value: number;
}

/** True for a legacy factor above zero and below 95. */
export function isBelowObesityReference(input: IsBelowObesityReferenceInput): boolean {
  return callEngine<boolean>('isBelowObesityReference', input);
}

export interface ScaleByEnergyInput {
  value: number;
  energyFrom: number;
  energyTo: number;
}

/** value × energyTo ÷ energyFrom (null when the value is not a finite number). */
export function scaleByEnergy(input: ScaleByEnergyInput): number | null {
  return callEngine<number | null>('scaleByEnergy', input);
}

export interface WeightChangeInput {
  patientId: string;
  oldKg: number;
  newKg: number;
}

export interface WeightChange {
  patientId: string;
  kg: number;
  pct: number;
}

export function weightChange(input: WeightChangeInput): WeightChange {
  return callEngine<WeightChange>('weightChange', input);
}

export interface WeightEntry {
  /** "YYYY-MM-DD" (a time of day may follow). */
  date: string;
  kg: number;
}

export interface TimeToIdealWeightInput {
  patient: PatientInput;
  weights: WeightEntry[];
}

export interface TimeToIdealWeight {
  patientId: string;
  currentKg: number;
  idealKg: number;
  toLoseKg: number;
  rateMin: number;
  rateMax: number;
  weeksFast: number;
  weeksSlow: number;
  currentRate: number | null;
  /** Only with a current rate above zero. */
  weeksAtCurrentRate?: number;
  validated: false;
}

/** Weeks to the ideal weight at the safe loss rates; null within 1 % of it or without it. */
export function timeToIdealWeight(input: TimeToIdealWeightInput): TimeToIdealWeight | null {
  return callEngine<TimeToIdealWeight | null>('timeToIdealWeight', input);
}
