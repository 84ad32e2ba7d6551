// Typed wrappers of the engine's protocols operations.
import type { Composition } from './composition';
import type { Evaluation } from './evaluation';
import { callEngine } from './loader';
import type { Species } from './types';

/** A range; an absent bound is no bound (a single value has min = max). */
export interface ProtocolBounds {
  min?: number;
  max?: number;
}

/** A target in % above the requirement profile's minimum. */
export interface ProtocolTarget extends ProtocolBounds {
  note?: string;
  /** The nutrient must not go into the supplement formula. */
  noSupplement?: true;
}

export interface FormulaDoseBand {
  /** null for the last, open band. */
  upToKg: number | null;
  dose: number;
}

export type ProtocolFormulaItem =
  | { name: string; perKgMin: number | null; perKgMax: number | null; unit: string }
  | { name: string; unit: string; bands: FormulaDoseBand[] };

export interface ProtocolFormula {
  title: string;
  route: 'oral' | 'topico';
  vehicle?: string;
  qsp?: string;
  dosage: string;
  /** Quantities are absolute, not per kg. */
  fixed?: true;
  items: ProtocolFormulaItem[];
}

export type PurineLevel = 'muito_alta' | 'alta' | 'moderada' | 'baixa_moderada' | 'muito_baixa';
export type PurineRestriction = 'moderada' | 'moderada_alta' | 'alta' | 'muito_alta';

export interface Protocol {
  code: string;
  group: string;
  name: string;
  species: 'cao';
  source: string;
  validated: false;
  distribution: { proteina: ProtocolBounds; gordura_total: ProtocolBounds; carboidrato: ProtocolBounds };
  fiberPctDM: ProtocolBounds;
  zeoliteMgKg?: ProtocolBounds;
  /** Nutrient code → target. */
  targets: Record<string, ProtocolTarget>;
  omega63?: ProtocolBounds;
  dhaEpa?: ProtocolBounds;
  tcmPctOfFat?: ProtocolBounds;
  per1000kcal?: Record<string, ProtocolBounds & { note: string }>;
  purineRestriction?: PurineRestriction;
  formulas: ProtocolFormula[];
  notes: string[];
}

/** The built-in protocols of a species, in order (only "cao" has any). */
export function protocols(input: { species: Species }): Protocol[] {
  return callEngine<Protocol[]>('protocols', input);
}

export function protocol(input: { code: string }): Protocol | null {
  return callEngine<Protocol | null>('protocol', input);
}

export function protocolsWithFormulas(input: { species: Species }): Protocol[] {
  return callEngine<Protocol[]>('protocolsWithFormulas', input);
}

/** A protocol is named by its code (or given as the record). */
export type ProtocolRef = string | Pick<Protocol, 'code'>;

/** Nutrient code → % for the daily nutrient table's per-nutrient percentages. */
export function presetPercentages(input: { protocol: ProtocolRef }): Record<string, number> {
  return callEngine<Record<string, number>>('presetPercentages', input);
}

/** The protocol's daily zeolite (minimum mg/kg × weight); null without a zeolite target or a weight. */
export function zeoliteDose(input: { protocol: ProtocolRef; weightKg?: number | null }): { mgPerKg: number; weightKg: number; mgPerDay: number } | null {
  return callEngine('zeoliteDose', { protocol: input.protocol, ...(input.weightKg != null ? { weightKg: input.weightKg } : {}) });
}

/** Codes that must be removed from the supplement formula. */
export function excludedCodes(input: { protocol: ProtocolRef }): string[] {
  return callEngine<string[]>('excludedCodes', input);
}

export type ProtocolStatus = 'sem_minimo' | 'sem_dado' | 'abaixo' | 'acima' | 'dentro';

export interface ProtocolNutrientRow {
  code: string;
  name: string;
  target: ProtocolTarget;
  currentPct: number | null;
  status: ProtocolStatus;
  partialData: boolean;
}

export interface ProtocolIndicator {
  key: string;
  label: string;
  value: number | null;
  target: ProtocolBounds;
  status: Exclude<ProtocolStatus, 'sem_minimo'>;
  unit: string;
  note?: string;
}

export interface ProtocolEvaluation {
  patientId: string;
  protocolCode: string;
  nutrients: ProtocolNutrientRow[];
  indicators: ProtocolIndicator[];
  validated: false;
}

export function protocolEvaluation(input: {
  protocol: ProtocolRef;
  evaluation: Evaluation;
  composition: Composition;
  partialCodes?: string[];
}): ProtocolEvaluation {
  return callEngine<ProtocolEvaluation>('protocolEvaluation', input);
}

export interface FormulaDose {
  name: string;
  quantity: number | null;
  unit: string;
  rangeText: string | null;
}

/** A built-in formula is named by its title (or given as the record). */
export function formulaDoses(input: {
  formula: string | Pick<ProtocolFormula, 'title'>;
  patientId: string;
  weightKg?: number;
}): { patientId: string; items: FormulaDose[] } {
  return callEngine('formulaDoses', input);
}

export interface ProtocolPrescription {
  patientId: string;
  formulas: { route: string; vehicle: string; qsp: string; dosage: string }[];
  /** `formula` is the 1-based position in `formulas`. */
  items: { name: string; quantity: number | null; unit: string; formula: number }[];
}

export function formulasToPrescription(input: {
  protocol: ProtocolRef;
  patientId: string;
  weightKg?: number;
}): ProtocolPrescription {
  return callEngine<ProtocolPrescription>('formulasToPrescription', input);
}

/** The five purine classes with their labels, highest first. */
export function purineClasses(): { code: PurineLevel; label: string }[] {
  return callEngine('purineClasses', {});
}

export function purineClass(input: { foodName: string }): PurineLevel | null {
  return callEngine<PurineLevel | null>('purineClass', input);
}

export function purineFlags(input: {
  restriction: PurineRestriction;
  foodNames: string[];
}): { name: string; level: PurineLevel }[] {
  return callEngine('purineFlags', input);
}
