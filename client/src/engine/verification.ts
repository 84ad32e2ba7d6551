// Typed wrapper of the engine's verification snapshot: the frozen copy a print publishes.
import { callEngine } from './loader';

export interface SnapshotFormulaInput {
  title?: string | null;
  route?: string | null;
  vehicle?: string | null;
  qsp?: string | null;
  dosage?: string | null;
  days?: number | null;
  perDay?: number | null;
  hideEnd?: boolean;
}

export interface VerificationSnapshotInput {
  issuedOn: string;
  formulas: SnapshotFormulaInput[];
  singleFormula?: boolean;
  legacyFormula?: SnapshotFormulaInput;
  items: { name: string; quantity: number | null; unit: string | null; administration: string | null; formula: number | null; free_text: boolean }[];
  pet: string;
  species: string;
  vetName?: string | null;
  vetCrmv?: string | null;
}

export interface SnapshotFormula {
  title: string;
  route: 'oral' | 'topico';
  vehicle: string;
  qsp: string;
  dosage: string;
  days: number | null;
  perDay: number | null;
  endsOn: string | null;
  hideEnd?: true;
}

export interface SnapshotItem {
  name: string;
  quantity: number | null;
  unit: string;
  formula: number | null;
  administration: string | null;
}

export interface VerificationSnapshot {
  v: 1;
  pet: string;
  species: string;
  issuedOn: string;
  vet: { name: string | null; crmv: string | null };
  formulas: SnapshotFormula[];
  items: SnapshotItem[];
}

export function verificationSnapshot(input: VerificationSnapshotInput): VerificationSnapshot {
  return callEngine<VerificationSnapshot>('verificationSnapshot', input);
}

export interface OwnerPlanInput {
  issuedOn: string;
  formulas: SnapshotFormulaInput[];
  singleFormula?: boolean;
  legacyFormula?: SnapshotFormulaInput;
  patientId: string;
  why: { name: string; text: string }[];
  /** The verification code, or "" while there is none. */
  code: string;
}

export interface OwnerPlan {
  /** Version 1 of the plan stored with the owner's link. */
  plan: Record<string, unknown>;
  /** Its canonical text: two plans are equal when these are. */
  canonical: string;
}

export function prescriptionOwnerPlan(input: OwnerPlanInput): OwnerPlan {
  return callEngine<OwnerPlan>('prescriptionOwnerPlan', input);
}

export function planCanonicalText(plan: unknown): string {
  return callEngine<string>('planCanonicalText', { plan });
}
