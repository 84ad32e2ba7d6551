// The evolution report's tables and weight chart, from the stored rows.
import { markForTranslation as m, translate as t } from '../i18n';
import { formatNumber, parseDecimal } from '../ui/format';
import { formatFixed } from '../ui/format';
import { analyteName, analyteOrder } from './analytes';

// ---- Exams

export interface ExamResultRow {
  exam_on: string;
  analyte: string;
  value: string;
  unit: string | null;
}

/** A result as a number: comparison signs, "~" and blanks removed, then the decimal comma rule. */
export function examNumber(value: string | null | undefined): number | null {
  return parseDecimal((value ?? '').replace(/[<>≤≥~\s]/g, ''));
}

export type Trend = '↑' | '↓' | '=' | '';

/** The last two numeric values of a row (oldest first) compared; '' with fewer than two. */
export function examTrend(values: readonly (string | null | undefined)[]): Trend {
  const numbers = values.map(examNumber).filter((value): value is number => value !== null);
  if (numbers.length < 2) return '';
  const previous = numbers[numbers.length - 2]!;
  const last = numbers[numbers.length - 1]!;
  return last > previous ? '↑' : last < previous ? '↓' : '=';
}

export interface ExamRow {
  analyte: string;
  name: string;
  unit: string | null;
  /** One value per date of the table (null where the analyte was not measured). */
  values: (string | null)[];
  trend: Trend;
}

export interface ExamTable {
  /** Oldest first. */
  dates: string[];
  rows: ExamRow[];
}

/** The analytes of the results, in catalog order, then free names by name. */
export function examAnalytes(results: readonly ExamResultRow[]): { analyte: string; name: string }[] {
  const codes = [...new Set(results.map((row) => row.analyte))];
  return codes
    .map((analyte) => ({ analyte, name: analyteName(analyte) }))
    .sort((a, b) => analyteOrder(a.analyte) - analyteOrder(b.analyte) || a.name.localeCompare(b.name));
}

/** The chosen analytes by exam date: only the dates at which one of them was measured. */
export function examTable(results: readonly ExamResultRow[], chosen: ReadonlySet<string>): ExamTable {
  const kept = results.filter((row) => chosen.has(row.analyte));
  const dates = [...new Set(kept.map((row) => row.exam_on))].sort();
  const rows = examAnalytes(kept).map(({ analyte, name }) => {
    const own = kept.filter((row) => row.analyte === analyte);
    const values = dates.map((date) => own.find((row) => row.exam_on === date)?.value ?? null);
    const unit = [...own].sort((a, b) => (a.exam_on < b.exam_on ? 1 : -1)).find((row) => row.unit)?.unit ?? null;
    return { analyte, name, unit, values, trend: examTrend(values) };
  });
  return { dates, rows };
}

// ---- Assessments

export interface AssessmentRow {
  assessed_on: string;
  weight_kg: number | null;
  body_score: number | null;
  muscle_mass: string | null;
  body_fat_pct: number | null;
}

export const muscleLabels: Readonly<Record<string, string>> = {
  normal: m('Normal'),
  leve: m('Perda leve'),
  moderado: m('Perda moderada'),
  grave: m('Perda grave'),
};

export interface AssessmentLine {
  /** "Primeira" / "Última" when the table has two rows; else null. */
  label: string | null;
  row: AssessmentRow;
}

/** The first and the last assessment (oldest first in, one row when there is only one). */
export function firstAndLast(assessments: readonly AssessmentRow[]): AssessmentLine[] {
  const first = assessments[0];
  const last = assessments[assessments.length - 1];
  if (!first || !last) return [];
  if (assessments.length === 1) return [{ label: null, row: first }];
  return [
    { label: t('Primeira'), row: first },
    { label: t('Última'), row: last },
  ];
}

// ---- Weight chart

export const weightChartBox = { width: 640, height: 190, left: 44, right: 12, top: 12, bottom: 28 } as const;

export interface DatedKg {
  measured_on: string;
  weight_kg: number;
}

export interface WeightChart {
  /** The y range: the data widened by 15 % of their span on each side, at least 0,2 kg. */
  min: number;
  max: number;
  /** Bottom, middle and top of the data (weights and ideal weight). */
  grid: [number, number, number];
  points: { x: number; y: number; kg: number; date: string }[];
  /** The ideal weight's line height, or null without one. */
  idealY: number | null;
  firstDate: string;
  lastDate: string;
}

const dayMs = 24 * 60 * 60 * 1000;
const dayNumber = (iso: string) => Date.UTC(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10))) / dayMs;

/** The y range of the chart. */
export function weightRange(weights: readonly number[], idealKg: number | null): { min: number; max: number; low: number; high: number } {
  const values = idealKg !== null && idealKg > 0 ? [...weights, idealKg] : [...weights];
  const low = Math.min(...values);
  const high = Math.max(...values);
  const pad = Math.max(0.15 * (high - low), 0.2);
  return { min: low - pad, max: high + pad, low, high };
}

/** Null with fewer than two weights; weights are taken in date order whatever order they come in. */
export function weightChart(weights: readonly DatedKg[], idealKg: number | null): WeightChart | null {
  if (weights.length < 2) return null;
  const ordered = [...weights].sort((a, b) => (a.measured_on < b.measured_on ? -1 : a.measured_on > b.measured_on ? 1 : 0));
  const range = weightRange(
    ordered.map((weight) => weight.weight_kg),
    idealKg,
  );
  const box = weightChartBox;
  const first = dayNumber(ordered[0]!.measured_on);
  const days = Math.max(1, dayNumber(ordered[ordered.length - 1]!.measured_on) - first);
  const innerWidth = box.width - box.left - box.right;
  const innerHeight = box.height - box.top - box.bottom;
  const y = (kg: number) => box.top + innerHeight - ((kg - range.min) / (range.max - range.min)) * innerHeight;
  const x = (iso: string) => box.left + ((dayNumber(iso) - first) / days) * innerWidth;
  return {
    min: range.min,
    max: range.max,
    grid: [range.low, (range.low + range.high) / 2, range.high],
    points: ordered.map((weight) => ({ x: x(weight.measured_on), y: y(weight.weight_kg), kg: weight.weight_kg, date: weight.measured_on })),
    idealY: idealKg !== null && idealKg > 0 ? y(idealKg) : null,
    firstDate: ordered[0]!.measured_on,
    lastDate: ordered[ordered.length - 1]!.measured_on,
  };
}

/** The y of a kg value on the chart (for grid lines). */
export function chartY(chart: Pick<WeightChart, 'min' | 'max'>, kg: number): number {
  const box = weightChartBox;
  const innerHeight = box.height - box.top - box.bottom;
  return box.top + innerHeight - ((kg - chart.min) / (chart.max - chart.min)) * innerHeight;
}

// ---- Texts

/** "+1,20" / "−0,35": the signed kg with 2 decimals. */
export function signedKg(kg: number): string {
  const text = formatFixed(Math.abs(kg), 2);
  if (text === '0,00') return text;
  return kg > 0 ? `+${text}` : `−${text}`;
}

/** "+5,3" / "−2,1": a signed percentage with 1 decimal. */
export function signedPercent(pct: number): string {
  const text = formatNumber(Math.abs(pct), 1);
  if (text === '0') return text;
  return pct > 0 ? `+${text}` : `−${text}`;
}

/** "4 a 6 semanas": weeks rounded, at least 1, the unit only after the second number. */
export function weeksRange(fast: number, slow: number): string {
  const a = Math.max(1, Math.round(fast));
  const b = Math.max(1, Math.round(slow));
  return t('{a} a {b}', { a, b: b === 1 ? t('1 semana') : t('{n} semanas', { n: b }) });
}
