// Which rows of the nutrient table go to the prescription ("Usar") and how each becomes an
// item of the single formula. The amounts come from the engine's daily table.
import type { DailyNutrientRow } from '../../engine';
import { translate as t } from '../../i18n';
import { parsePct, type StoredPcts } from './supplementPcts';

const supplementableGroups = new Set(['minerais', 'vitaminas', 'aminoacidos', 'omegas', 'outros']);

/** A row the formula can supply: a supplementable group with something to supplement. */
export function isSupplementable(row: DailyNutrientRow, excluded: ReadonlySet<string> = new Set()): boolean {
  return supplementableGroups.has(row.group) && (row.supplementPerDay ?? 0) > 0 && !excluded.has(row.code);
}

/** "Usar" starts on, except for amino acids: on only when protein is below its minimum. */
export function usarDefault(row: Pick<DailyNutrientRow, 'group'>, proteinLow: boolean): boolean {
  return row.group === 'aminoacidos' ? proteinLow : true;
}

/** Three significant figures, as the dose goes to the pharmacy. */
export function threeSignificant(value: number): number {
  if (value === 0 || !Number.isFinite(value)) return value;
  return Number(value.toPrecision(3));
}

export interface FormulaItem {
  name: string;
  quantity: string;
  unit: string;
  formula: 1;
  code: string;
}

/** The dose typed in the row, else the calculated supplement. */
export function doseOf(row: DailyNutrientRow, pcts: StoredPcts | null): number | null {
  const typed = parsePct(pcts?.doses?.[row.code]);
  if (typed !== null && typed > 0) return typed;
  return row.supplementPerDay !== null && row.supplementPerDay > 0 ? threeSignificant(row.supplementPerDay) : null;
}

export function formulaItems(rows: readonly DailyNutrientRow[], used: ReadonlySet<string>, pcts: StoredPcts | null): FormulaItem[] {
  const items: FormulaItem[] = [];
  for (const row of rows) {
    if (!used.has(row.code)) continue;
    const dose = doseOf(row, pcts);
    if (dose === null) continue;
    items.push({ name: t('{n} (elementar, manipulado)', { n: row.name }), quantity: String(dose).replace('.', ','), unit: row.unit, formula: 1, code: row.code });
  }
  return items;
}
