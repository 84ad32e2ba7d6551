// Typed wrappers of the engine's prescription rules.
import { callEngine } from './loader';

export interface DoseWeightInput {
  basis: 'atual' | 'ideal';
  idealWeightKg?: number | null;
  latestWeightKg?: number | null;
}

export interface DoseWeight {
  weightKg: number | null;
  basis: 'atual' | 'ideal';
}

/** The weight doses are computed for: the ideal weight when chosen and known, else the latest. */
export function doseWeight(input: DoseWeightInput): DoseWeight {
  return callEngine<DoseWeight>('doseWeight', input);
}

export interface DoseByWeightInput {
  doseMinPerKg?: number | null;
  doseMaxPerKg?: number | null;
  weightKg?: number | null;
}

export interface DoseRange {
  /** Dose per kg × weight, unrounded: the dose line shows it with 3 decimals. */
  minimum: number | null;
  maximum: number | null;
  /** The minimum (else the maximum) to 3 significant figures. */
  suggested: number | null;
  /** Present only when no dose can be computed (no per-kg dose or no weight). */
  note?: string;
}

/** Dose range of a catalog row for the dose weight, with the suggested quantity. */
export function doseByWeight(input: DoseByWeightInput): DoseRange {
  return callEngine<DoseRange>('doseByWeight', input);
}

/** A suggested quantity: 3 significant figures below 100, whole from 100. */
export function suggestedAmount(input: { quantity: number }): number {
  return callEngine<number>('suggestedAmount', input);
}

/** quantity × factor to 3 significant figures; an empty quantity stays empty. */
export function recalculatedAmount(input: { quantity: number | null; factor: number }): number | null {
  return callEngine<number | null>('recalculatedAmount', input);
}

export interface RangeCheckInput {
  quantity: number | null;
  minimum?: number | null;
  maximum?: number | null;
  unit: string;
  catalogUnit: string;
}

export interface RangeCheck {
  status: 'abaixo' | 'acima' | 'dentro' | 'unidade_diferente';
  label: string;
}

/** The typed quantity against the computed range; null when there is nothing to compare. */
export function rangeCheck(input: RangeCheckInput): RangeCheck | null {
  return callEngine<RangeCheck | null>('rangeCheck', input);
}

export interface DoseWeightCheckInput {
  hasCatalogItems: boolean;
  storedDoseWeightKg?: number | null;
  currentDoseWeightKg?: number | null;
}

export interface DoseWeightCheck {
  /** current ÷ stored dose weight: the recalculation factor. */
  factor: number;
  changePct: number;
  outdated: boolean;
  /** Present only when outdated. */
  warning?: string;
}

export function doseWeightCheck(input: DoseWeightCheckInput): DoseWeightCheck | null {
  return callEngine<DoseWeightCheck | null>('doseWeightCheck', input);
}

export interface TreatmentDatesInput {
  issuedOn: string;
  days?: number | null;
  perDay?: number | null;
}

export interface TreatmentDates {
  totalDoses: number;
  endOn: string;
  renewOn: string;
  supplyText: string;
}

/** Supply, end and renewal dates of a formula; null unless both days and doses per day are set. */
export function treatmentDates(input: TreatmentDatesInput): TreatmentDates | null {
  return callEngine<TreatmentDates | null>('treatmentDates', input);
}

export interface TreatmentBoxInput {
  issuedOn: string;
  formulas: { title?: string | null; days?: number | null; perDay?: number | null }[];
  today: string;
}

export interface TreatmentBox {
  endOn: string;
  status: 'terminou' | 'ultimo_dia' | 'em_curso';
  text: string;
  daysLeft: number;
  renewalDue: boolean;
  renewalText: string;
  /** "{title}: até {d}" for each formula with an end, when there are several. */
  formulaLines: string[];
}

/** What the owner's page says about the treatment; null when no formula has an end. */
export function treatmentBox(input: TreatmentBoxInput): TreatmentBox | null {
  return callEngine<TreatmentBox | null>('treatmentBox', input);
}

/** The q.s.p. after the days or doses per day changed. */
export function automaticQsp(input: { qsp: string; days?: number | null; perDay?: number | null }): string {
  return callEngine<string>('automaticQsp', input);
}

export interface ScaleTemplateInput {
  items: { quantity: number | null; perKg: boolean }[];
  templateWeightKg?: number | null;
  doseWeightKg?: number | null;
}

export interface TemplateScaling {
  quantities: (number | null)[];
  factor: number | null;
  message: string;
}

export function scaleTemplate(input: ScaleTemplateInput): TemplateScaling {
  return callEngine<TemplateScaling>('scaleTemplate', input);
}

/** Items' formula numbers after removing one formula. A removed number that names no formula
 *  (below 1, or above formulaCount when given, else above 9) is refused with the engine's message. */
export function renumberFormulas(input: {
  itemFormulas: (number | null)[];
  removed: number;
  /** How many formulas the prescription has. */
  formulaCount?: number | null;
}): (number | null)[] {
  return callEngine<(number | null)[]>('renumberFormulas', input);
}

export interface AppendFormulasInput {
  currentFormulas: number;
  newFormulas: number;
  /** The appended items' formula numbers, counted within the appended content. */
  itemFormulas: (number | null)[];
}

export interface AppendedFormulas {
  fits: boolean;
  itemFormulas: (number | null)[];
}

export function appendFormulas(input: AppendFormulasInput): AppendedFormulas {
  return callEngine<AppendedFormulas>('appendFormulas', input);
}

export interface CatalogCandidate {
  id: string;
  name: string;
}

/** The catalog row a dictated item stands for among its search results, or null. */
export function matchDictatedItem(input: { name: string; results: CatalogCandidate[] }): CatalogCandidate | null {
  return callEngine<CatalogCandidate | null>('matchDictatedItem', input);
}

export interface SaveCheckItem {
  name: string;
  /** As typed (decimal comma accepted) or a number; empty for none. */
  quantity?: string | number | null;
  formula?: number | null;
  recipe?: number | null;
  free_text?: boolean;
}

export interface SaveCheckInput {
  items: SaveCheckItem[];
  formulas: { dosage?: string | null }[];
  issuedOn: string;
  today: string;
}

export interface SaveProblem {
  message: string;
  /** The formula to bring into view, when the problem is in one. */
  formula: number | null;
}

/** The first reason the prescription cannot be saved, or null. */
export function prescriptionSaveCheck(input: SaveCheckInput): SaveProblem | null {
  return callEngine<SaveProblem | null>('prescriptionSaveCheck', input);
}
