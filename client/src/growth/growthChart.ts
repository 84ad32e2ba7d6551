// What the growth card shows, from the engine's curve and placement: the adult-class choice, the
// points' ages, the status lines and the chart's geometry. No engine call here: the card passes
// the engine's answers in, so every rule can be tested on plain data.
import { markForTranslation as m, translate as t } from '../i18n';
import type { GrowthCurve, GrowthPlacement, GrowthPoint, GrowthPointInput, GrowthStatus } from '../engine/growth';
import { formatNumber } from '../ui/format';
import { formatFixed } from '../ui/format';

/** Local-storage key of a patient's chosen adult weight class (this computer only). */
export function curveChoiceKey(patientId: string): string {
  return `pd-curva-porte-${patientId}`;
}

/** The adult class a breed size stands for when no expected adult weight is on record. */
export const breedSizeClass: Readonly<Record<string, number>> = { pequena: 2, media: 4, grande: 5, gigante: 5 };

export interface ClassChoice {
  classId: number | null;
  /** True while the class comes from the breed size (the card then says so). */
  fromBreedSize: boolean;
}

export interface ClassChoiceInput {
  /** The stored choice, as kept in local storage. */
  stored: string | null;
  /** The class ids the engine offers. */
  classIds: readonly number[];
  expectedAdultKg: number | null;
  breedSize: string | null;
  /** The engine's class of an expected adult weight. */
  classOf: (expectedAdultKg: number) => number | null;
}

/**
 * A stored choice first (an empty one: the user chose "Escolha…", so no class); else the class of
 * the expected adult weight; else that of the breed size.
 */
export function chooseAdultClass({ stored, classIds, expectedAdultKg, breedSize, classOf }: ClassChoiceInput): ClassChoice {
  if (stored === '') return { classId: null, fromBreedSize: false };
  const storedId = stored !== null && /^\d+$/.test(stored) ? Number(stored) : null;
  if (storedId !== null && classIds.includes(storedId)) return { classId: storedId, fromBreedSize: false };
  if (expectedAdultKg !== null && expectedAdultKg !== undefined) return { classId: classOf(expectedAdultKg), fromBreedSize: false };
  const sized = breedSize ? breedSizeClass[breedSize] : undefined;
  return sized !== undefined ? { classId: sized, fromBreedSize: true } : { classId: null, fromBreedSize: false };
}

const weekMs = 7 * 24 * 60 * 60 * 1000;

// Noon of the calendar day on a clock without daylight-saving changes: a weighing exactly 12 weeks
// after birth is then 12 weeks old, not 12 weeks less an hour (which would fall off the curve).
function calendarNoon(iso: string): number | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso);
  if (!match) return null;
  return Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3]), 12);
}

/** Age in weeks between two calendar dates, both taken at noon; null when either is unreadable. */
export function ageWeeksAtNoon(birthIso: string, onIso: string): number | null {
  const birth = calendarNoon(birthIso);
  const on = calendarNoon(onIso);
  if (birth === null || on === null) return null;
  return (on - birth) / weekMs;
}

export interface DatedWeight {
  measured_on: string;
  weight_kg: number;
}

/** The weights as curve points; weighings before birth, or not above zero, are dropped. */
export function growthPoints(weights: readonly DatedWeight[], birthIso: string): GrowthPointInput[] {
  return weights.flatMap((weight) => {
    const age = ageWeeksAtNoon(birthIso, weight.measured_on);
    if (age === null || age < 0 || !(weight.weight_kg > 0)) return [];
    return [{ ageWeeks: age, weightKg: weight.weight_kg }];
  });
}

export const onCurve = (point: GrowthPoint) => point.status !== 'fora_da_curva';

/** "1 pesagem fora…" / "{n} pesagens fora…", or null when every point lies on the curve. */
export function hiddenWeightsText(placement: GrowthPlacement, curve: Pick<GrowthCurve, 'startWeek' | 'endWeek'>): string | null {
  const hidden = placement.points.filter((point) => !onCurve(point)).length;
  if (hidden === 0) return null;
  const span = { a: curve.startWeek, b: curve.endWeek };
  return hidden === 1
    ? t('1 pesagem fora da idade da curva ({a} a {b} semanas) não aparece.', span)
    : t('{n} pesagens fora da idade da curva ({a} a {b} semanas) não aparecem.', { n: hidden, ...span });
}

/** Percentile numbers without decimals unless fractional (0,4 · 99,6). */
export function percentileText(percentile: number): string {
  return formatNumber(percentile, 1);
}

const statusTable: Record<Exclude<GrowthStatus, 'fora_da_curva'>, { title: string; advice: string }> = {
  muito_abaixo: { title: m('Muito abaixo do peso'), advice: m('Investigar mais.') },
  saudavel: { title: m('Peso saudável'), advice: m('Ótimo! Continue acompanhando.') },
  excesso: { title: m('Excesso de peso'), advice: m('Investigar mais.') },
};

export interface GrowthStatusTexts {
  status: GrowthStatus;
  title: string;
  advice: string;
  lastWeighing: string;
  /** The warning when the points crossed two or more percentile lines; else null. */
  crossed: string | null;
}

function rangeText(point: GrowthPoint): string {
  if (point.below === null && point.above !== null) return t('abaixo do percentil {p}', { p: percentileText(point.above) });
  if (point.above === null && point.below !== null) return t('acima do percentil {p}', { p: percentileText(point.below) });
  return t('entre os percentis {a} e {b}', { a: percentileText(point.below ?? 0), b: percentileText(point.above ?? 0) });
}

/** The status of the last point on the curve, or null when none lies on it. */
export function statusTexts(placement: GrowthPlacement): GrowthStatusTexts | null {
  const inside = placement.points.filter(onCurve);
  const last = inside[inside.length - 1];
  if (!last || last.status === 'fora_da_curva') return null;
  const texts = statusTable[last.status];
  const crossed =
    placement.linesCrossed >= 2
      ? t('Subiu {n} linhas de percentil desde a primeira pesagem: investigar.', { n: placement.linesCrossed })
      : placement.linesCrossed <= -2
        ? t('Desceu {n} linhas de percentil desde a primeira pesagem: investigar.', { n: -placement.linesCrossed })
        : null;
  return {
    status: last.status,
    title: t(texts.title),
    advice: t(texts.advice),
    lastWeighing: t('Última pesagem: {kg} kg com {w} semanas, {faixa}.', {
      kg: formatFixed(last.weightKg, 2),
      w: formatNumber(last.ageWeeks, 0),
      faixa: rangeText(last),
    }),
    crossed,
  };
}

// ---- Chart geometry

export const chartBox = { width: 640, height: 340, left: 40, right: 74, top: 12, bottom: 34 } as const;

/** The y-axis step for an axis top: 10 kg above 30, 4 above 12, 2 above 6, else 1. */
export function yAxisStep(top: number): number {
  if (top > 30) return 10;
  if (top > 12) return 4;
  if (top > 6) return 2;
  return 1;
}

export interface YAxis {
  top: number;
  step: number;
  ticks: number[];
}

/** From 0 to 1.08 × the larger of the top line's last value and the highest point. */
export function yAxis(curve: Pick<GrowthCurve, 'kg'>, points: readonly Pick<GrowthPoint, 'weightKg'>[]): YAxis {
  const topLine = curve.kg[curve.kg.length - 1] ?? [];
  const highest = Math.max(topLine[topLine.length - 1] ?? 0, ...points.map((point) => point.weightKg));
  const top = 1.08 * highest;
  const step = yAxisStep(top);
  const ticks: number[] = [];
  for (let value = 0; value <= top + 1e-9; value += step) ticks.push(value);
  return { top, step, ticks };
}

/** Grid weeks: every 5 weeks inside the curve's span. */
export function xTicks(curve: Pick<GrowthCurve, 'startWeek' | 'endWeek'>): number[] {
  const ticks: number[] = [];
  for (let week = Math.ceil(curve.startWeek / 5) * 5; week <= curve.endWeek; week += 5) ticks.push(week);
  return ticks;
}

export interface ChartScale {
  x(week: number): number;
  y(kg: number): number;
}

export function chartScale(curve: Pick<GrowthCurve, 'startWeek' | 'endWeek'>, axis: YAxis): ChartScale {
  const innerWidth = chartBox.width - chartBox.left - chartBox.right;
  const innerHeight = chartBox.height - chartBox.top - chartBox.bottom;
  const span = Math.max(1, curve.endWeek - curve.startWeek);
  return {
    x: (week) => chartBox.left + ((week - curve.startWeek) / span) * innerWidth,
    y: (kg) => chartBox.top + innerHeight - (axis.top > 0 ? kg / axis.top : 0) * innerHeight,
  };
}

/** Lines 1, 3, 5, 7 and 9 (lowest first) are dashed; the middle one is emphasised. */
export function lineStyle(index: number): { dashed: boolean; emphasised: boolean } {
  return { dashed: index % 2 === 0, emphasised: index === 4 };
}

/** The title of a point: "14 sem · 4,20 kg". */
export function pointTitle(point: Pick<GrowthPoint, 'ageWeeks' | 'weightKg'>): string {
  return `${formatNumber(point.ageWeeks, 0)} ${t('sem')} · ${formatFixed(point.weightKg, 2)} kg`;
}
