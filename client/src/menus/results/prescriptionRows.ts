// Which rows of the nutrient table go to the prescription ("Usar") and how each becomes an
// item of the single formula. The amounts come from the engine's daily table.
import type { AminoAcidRow, DailyNutrientRow } from '../../engine';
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

/** Not reaching the requirement: the final amount plus 0.5 mg below the daily minimum; null without one. */
export function reachesMinimum(row: Pick<AminoAcidRow, 'final' | 'target'>): boolean | null {
  if (row.final === null || row.target === null) return null;
  return row.final + 0.5 >= row.target;
}

/** Amino acids go in ideal proportion when their supplement exceeds 0.5 mg. */
export const aminoSupplementFloor = 0.5;

const aminoSumCodes = new Set(['metionina_cistina', 'fenilalanina_tirosina']);

/**
 * The single formula's items: the rows marked "Usar" as elementary ingredients and, with the
 * ideal proportion chosen, each amino acid over 0.5 mg instead of the amino-acid rows.
 */
export function formulaItems(
  rows: readonly DailyNutrientRow[],
  used: ReadonlySet<string>,
  pcts: StoredPcts | null,
  ideal: { rows: readonly AminoAcidRow[]; names: ReadonlyMap<string, string> } | null = null,
): FormulaItem[] {
  const items: FormulaItem[] = [];
  const equimolar = pcts?.equimolar === true && ideal !== null;
  for (const row of rows) {
    if (!used.has(row.code)) continue;
    if (equimolar && (row.group === 'aminoacidos' || aminoSumCodes.has(row.code))) continue;
    const dose = doseOf(row, pcts);
    if (dose === null) continue;
    items.push({ name: t('{n} (elementar, manipulado)', { n: row.name }), quantity: String(dose).replace('.', ','), unit: row.unit, formula: 1, code: row.code });
  }
  if (equimolar) {
    for (const amino of ideal.rows) {
      if (amino.supplement === null || !(amino.supplement > aminoSupplementFloor)) continue;
      const name = ideal.names.get(amino.code) ?? amino.code;
      items.push({ name: t('{n} (manipulado, proporção ideal)', { n: name }), quantity: String(threeSignificant(amino.supplement)).replace('.', ','), unit: 'mg', formula: 1, code: amino.code });
    }
  }
  return items;
}

/** The ração alone against the day's bounds: what it lacks below the minimum or passes above the maximum. */
export function rationGap(perDay: number | undefined, min: number | null, max: number | null): { kind: 'falta' | 'passa'; amount: number } | null {
  if (perDay === undefined) return null;
  if (min !== null && perDay < min) return { kind: 'falta', amount: min - perDay };
  if (max !== null && perDay > max) return { kind: 'passa', amount: perDay - max };
  return null;
}

/** The prescription "Receituário" makes from the table: one formula, one dose a day. */
export function gapPrescription(items: FormulaItem[]) {
  const dosage = t('Administrar 1 dose ao dia');
  return { single_formula: true, formulas: [{ route: 'oral', vehicle: '', qsp: '', dosage }], formula_dosage: dosage, formula_route: 'oral', items };
}
