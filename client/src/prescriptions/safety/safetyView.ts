// How the safety results are listed: caps first within a severity, then alerts, all by severity;
// a rule's Spanish texts in the Spanish interface; article links only to https addresses.
import type { DoseCapResult, PrescriptionAlert, SafetySeverity } from '../../engine/safety';

export type SafetyResult = { kind: 'cap'; cap: DoseCapResult } | { kind: 'alert'; alert: PrescriptionAlert };

const gravity: Record<SafetySeverity, number> = { contraindicado: 0, evitar: 1, atencao: 2 };

const severityOf = (result: SafetyResult) => (result.kind === 'cap' ? result.cap.severity : result.alert.severity);

export function orderedResults(alerts: readonly PrescriptionAlert[], caps: readonly DoseCapResult[]): SafetyResult[] {
  const all: SafetyResult[] = [...caps.map((cap) => ({ kind: 'cap' as const, cap })), ...alerts.map((alert) => ({ kind: 'alert' as const, alert }))];
  // Sorting is stable: within a severity the caps stay ahead and each list keeps its own order.
  return all.sort((a, b) => (gravity[severityOf(a)] ?? 3) - (gravity[severityOf(b)] ?? 3));
}

/** Only an https address becomes a link. */
export function articleLink(url: string | null | undefined): string | null {
  if (!url) return null;
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'https:' ? parsed.href : null;
  } catch {
    return null;
  }
}

/** Numbers of the intake table: no decimals from 100, 1 from 10, else 2. */
export function intakeDecimals(value: number): number {
  const size = Math.abs(value);
  return size >= 100 ? 0 : size >= 10 ? 1 : 2;
}
