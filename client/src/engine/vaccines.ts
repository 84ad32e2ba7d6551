// Typed wrappers of the engine's vaccines operations.
import { callEngine } from './loader';
import type { Species } from './types';

export type VaccineCode =
  | 'polivalente_cao'
  | 'antirrabica'
  | 'gripe_canina'
  | 'leishmaniose'
  | 'giardia'
  | 'triplice_felina'
  | 'felv'
  | 'fiv'
  | 'outra';

export type VaccineLineStatus = 'em_dia' | 'vence_em_breve' | 'atrasada';
export type VaccineOverallStatus = VaccineLineStatus | 'sem_registro';

export interface VaccineDefinition {
  code: VaccineCode;
  name: string;
  species: Species[];
}

/** The vaccine catalog, in the order the clinic picks from it. */
export function vaccineCatalog(): VaccineDefinition[] {
  return callEngine<VaccineDefinition[]>('vaccineCatalog', {});
}

/** One application as stored in `patient_vaccines` (dates as YYYY-MM-DD). */
export interface VaccineApplication {
  vaccine: string;
  applied_on: string;
  next_due_on?: string | null;
}

export interface VaccineStatusInput {
  patientId: string;
  applications: VaccineApplication[];
  /** The clinic's local date, YYYY-MM-DD. */
  today: string;
}

export interface VaccineLine {
  vaccine: VaccineCode;
  lastAppliedOn: string;
  dueOn: string;
  status: VaccineLineStatus;
  statusLabel: string;
  daysToDue: number;
}

export interface VaccineStatusResult {
  patientId: string;
  status: VaccineOverallStatus;
  /** One line per vaccine code (every "outra" shares one), by due date. */
  lines: VaccineLine[];
  /** The owner's page puts forward the first line due within 0–60 days, else the first overdue one. */
  highlighted: VaccineCode | null;
}

/** Due dates and statuses of a patient's vaccines. */
export function vaccineStatus(input: VaccineStatusInput): VaccineStatusResult {
  return callEngine<VaccineStatusResult>('vaccineStatus', input);
}

/** The booster date used when no next dose is written: 12 months later, capped at the month's end. */
export function defaultVaccineDue(input: { appliedOn: string }): string {
  return callEngine<string>('defaultVaccineDue', input);
}
