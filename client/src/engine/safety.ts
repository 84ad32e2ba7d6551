// Typed wrappers of the engine's prescription safety checks.
import { callEngine } from './loader';
import type { Species } from './types';

export type SafetySeverity = 'contraindicado' | 'evitar' | 'atencao';

/** A prescription item as the editor holds it. */
export interface SafetyItem {
  name: string;
  /** A catalog row (its name is the catalog name). */
  catalog?: boolean;
  freeText?: boolean;
  quantity?: number | null;
  unit?: string;
}

export interface CheckedItem {
  name: string;
  /** The catalog name the rules know the item by. */
  ruleName: string;
  quantity: number | null;
  unit: string;
}

export interface CheckedItems {
  checked: CheckedItem[];
  notChecked: number;
}

export function checkedItems(input: { items: SafetyItem[] }): CheckedItems {
  return callEngine<CheckedItems>('checkedItems', input);
}

/** A row of `nutra_alerts`. */
export interface NutraAlertRule {
  id: string | number;
  nutra_name: string;
  target: 'sempre' | 'condicao' | 'farmaco' | 'nutraceutico';
  target_codes: string[];
  species: 'ambos' | Species;
  severity: SafetySeverity;
  message: string;
  conduct: string;
  from_velmo?: boolean;
  reference?: string | null;
  url?: string | null;
  review_status: string;
  active?: boolean;
}

export interface PrescriptionAlertsInput {
  species: Species;
  conditions: string[];
  drugs: string[];
  items: SafetyItem[];
  rules: NutraAlertRule[];
}

export interface PrescriptionAlert {
  /** null for the repeated-item alert. */
  ruleId: string | null;
  name: string;
  target: NutraAlertRule['target'] | 'repetido';
  /** Condition or drug codes, or the interacting nutraceuticals' folded names. */
  matched: string[];
  severity: SafetySeverity;
  severityLabel: string;
  message: string;
  conduct: string;
  fromVelmo: boolean;
  reference: string | null;
  url: string | null;
  reviewStatus: string | null;
  awaitingValidation: boolean;
}

export function prescriptionAlerts(input: PrescriptionAlertsInput): PrescriptionAlert[] {
  return callEngine<PrescriptionAlert[]>('prescriptionAlerts', input);
}

/** A row of `nutra_caps`. */
export interface NutraCapRule {
  id: string | number;
  nutra_names: string[];
  species: 'ambos' | Species;
  max_amount: number;
  unit: string;
  basis: 'absoluto' | 'por_kg' | 'por_kg075';
  severity: SafetySeverity;
  message: string;
  conduct: string;
  from_velmo?: boolean;
  reference?: string | null;
  url?: string | null;
  review_status: string;
  active?: boolean;
}

export interface DoseCapsInput {
  species: Species;
  weightKg?: number | null;
  items: SafetyItem[];
  caps: NutraCapRule[];
}

export interface DoseCapResult {
  capId: string;
  itemNames: string[];
  head: string;
  amount: number;
  maxAmount: number;
  unitLabel: string;
  line: string;
  severity: SafetySeverity;
  severityLabel: string;
  message: string;
  conduct: string;
  fromVelmo: boolean;
  reference: string | null;
  url: string | null;
  reviewStatus: string;
  awaitingValidation: boolean;
}

export function doseCaps(input: DoseCapsInput): DoseCapResult[] {
  return callEngine<DoseCapResult[]>('doseCaps', input);
}

export interface DietSnapshot {
  v: number;
  menuId?: string;
  at?: string;
  rows: { code: string; name: string; unit: string; diet: number | null; max: number | null }[];
}

export interface IntakeRow {
  code: string;
  name: string;
  unit: string;
  diet: number | null;
  prescription: number;
  total: number;
  partial: boolean;
  max: number | null;
  over: boolean;
}

export interface TotalIntake {
  rows: IntakeRow[];
  overCount: number;
  summary: string;
}

/** Diet plus prescription per nutrient; null without a valid diet snapshot. */
export function totalIntake(input: { dietSnapshot: DietSnapshot | null; items: SafetyItem[] }): TotalIntake | null {
  return callEngine<TotalIntake | null>('totalIntake', input);
}
