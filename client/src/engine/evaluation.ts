// Typed wrappers of the engine's evaluation operations.
import type { Composition, FoodMap, MenuInput, NutrientAmounts, RatioKey } from './composition';
import { callEngine } from './loader';
import type { Species } from './types';

/** Bounds per 1000 kcal in the catalog unit; an absent bound is no bound. */
export interface NutrientBound {
  min?: number;
  max?: number;
}

/** A requirement profile: nutrient code → bounds, in the order the rows arrived. */
export interface RequirementProfile {
  id: string;
  name: string;
  per1000kcal: Record<string, NutrientBound>;
}

/** One row of a requirement profile as the engine exchanges it (a list keeps the row order). */
export interface RequirementRow extends NutrientBound {
  code: string;
}

/** The profile as the engine reads it: rows in insertion order. */
export function requirementProfileRows(profile: RequirementProfile): {
  id: string;
  name: string;
  per1000kcal: RequirementRow[];
} {
  const rows = Object.entries(profile.per1000kcal).map(([code, bound]) => ({ code, ...bound }));
  return { id: profile.id, name: profile.name, per1000kcal: rows };
}

/** A profile the engine answered (rows) back in its record form, keeping the row order. */
export function requirementProfileFromRows(profile: {
  id: string;
  name: string;
  per1000kcal: RequirementRow[];
}): RequirementProfile {
  const per1000kcal: Record<string, NutrientBound> = {};
  for (const { code, ...bound } of profile.per1000kcal) per1000kcal[code] = bound;
  return { id: profile.id, name: profile.name, per1000kcal };
}

export type CheckStatus = 'sem_dado' | 'sem_referencia' | 'abaixo' | 'acima' | 'adequado';

export interface NutrientCheck {
  code: string;
  name: string;
  unit: string;
  /** 0 when the composition has no energy or the nutrient has no data. */
  valuePer1000kcal: number;
  status: CheckStatus;
  min?: number;
  max?: number;
  /** Only when min > 0 and the nutrient has data. */
  percentOfMin?: number;
}

export interface Evaluation {
  patientId: string;
  profileId: string;
  /** In the profile's row order. */
  checks: NutrientCheck[];
  belowMin: string[];
  aboveMax: string[];
  missingData: string[];
  ratios: Partial<Record<RatioKey, number>>;
  calciumPhosphorusRatio?: number;
}

export function evaluate(input: { composition: Composition; profile: RequirementProfile }): Evaluation {
  return callEngine<Evaluation>('evaluate', {
    composition: input.composition,
    profile: requirementProfileRows(input.profile),
  });
}

/** Codes present in the totals for which some food with grams > 0 has no value. */
export function partialDataCodes(input: { composition: Composition; menu: MenuInput; foods?: FoodMap }): string[] {
  return callEngine<string[]>('partialDataCodes', input);
}

export interface DailyShortfall {
  kind: 'falta' | 'passa';
  amount: number;
}

export function dailyShortfall(input: { check: NutrientCheck; dayKcal: number }): DailyShortfall | null {
  return callEngine<DailyShortfall | null>('dailyShortfall', input);
}

/** The shortfall or excess of every check of an evaluation that has one, in check order. */
export function dailyShortfalls(input: {
  evaluation: Evaluation;
  dayKcal: number;
}): (DailyShortfall & { code: string })[] {
  return callEngine('dailyShortfalls', input);
}

export type TargetedRatioKey = Exclude<RatioKey, 'epa_dha'>;

export interface RatioTarget {
  min: number;
  max: number;
  target: number;
  source: string;
  validated: false;
  /** The omega ratio only. */
  suggestion?: true;
}

export function ratioTargets(input: {
  species: Species;
  lifeStage?: string | null;
}): Record<TargetedRatioKey, RatioTarget> {
  return callEngine('ratioTargets', input);
}

export type RatioStatus = 'baixa' | 'alta' | 'ok';

export function ratioStatus(input: { ratio: number; target: Pick<RatioTarget, 'min' | 'max'> }): RatioStatus {
  return callEngine<RatioStatus>('ratioStatus', input);
}

export interface CalciumPhosphorusCheck {
  ratio: number;
  status: RatioStatus;
  calciumForTarget: number;
}

/** The adult Ca:P target when none is given. */
export function calciumPhosphorusCheck(input: {
  calcium?: number | null;
  phosphorus?: number | null;
  target?: Pick<RatioTarget, 'min' | 'max' | 'target'>;
}): CalciumPhosphorusCheck | null {
  return callEngine<CalciumPhosphorusCheck | null>('calciumPhosphorusCheck', input);
}

export interface ProteinMinimum {
  low: boolean;
  min: number;
}

export function proteinMinimum(input: { species: string; proteinPercent: number }): ProteinMinimum | null {
  return callEngine<ProteinMinimum | null>('proteinMinimum', input);
}

export interface AminoAcidRow {
  code: string;
  /** Ideal amount as a percentage of lysine. */
  proportion: number;
  current: number | null;
  target: number | null;
  final: number | null;
  supplement: number | null;
  limiting: boolean;
}

export interface IdealAminoAcids {
  species: Species;
  lysineFinal: number | null;
  rows: AminoAcidRow[];
  missing: string[];
  validated: false;
}

/** Amounts and targets per day in mg by nutrient code. */
export function idealAminoAcids(input: {
  species: string;
  amounts: NutrientAmounts;
  targets?: NutrientAmounts;
}): IdealAminoAcids {
  return callEngine<IdealAminoAcids>('idealAminoAcids', input);
}

export interface UrinePh {
  patientId: string;
  status: 'ok' | 'sem_dado' | 'sem_umidade' | 'sem_formula';
  missing: string[];
  /** Grams per kg of dry matter of each term with data. */
  gPerKgDm: Record<string, number>;
  chlorideMg?: { intrinsic: number; registered: number };
  eb?: number;
  ph?: number;
  validated: false;
}

export function urinePh(input: { patientId: string; species: string; composition: Composition }): UrinePh {
  return callEngine<UrinePh>('urinePh', input);
}
