// The weight card's checks and sentences. The numbers come from the engine; this file only decides
// the order of the checks and how each figure is written.
import type { ImplausibleWeight, Species, TimeToIdealWeight, WeaningStage, WeightChange } from '../engine';
import { translate as t } from '../i18n';
import { formatFixed, parseDecimal } from '../ui/format';

/** A plus sign for a positive value, as the change figures are read. */
export function signed(value: number, decimals: number): string {
  const text = formatFixed(value, decimals);
  return value > 0 && !/^0(,0*)?$/.test(text) ? `+${text}` : text;
}

/** "+0,50 kg (+5,0%)". */
export function changeText(change: Pick<WeightChange, 'kg' | 'pct'>): string {
  return `${signed(change.kg, 2)} kg (${signed(change.pct, 1)}%)`;
}

export interface WeightEntryInput {
  weightText: string;
  scoreText: string;
  date: string;
  today: string;
  species: Species;
}

export interface NewWeightEntry {
  weight_kg: number;
  body_score: number | null;
  measured_on: string;
}

export type PlausibleWeightCheck = (species: Species, weightKg: number) => ImplausibleWeight | null;

const speciesArticle = (species: Species) => (species === 'gato' ? t('um gato') : t('um cão'));

/** The score typed in a form: null when empty, undefined when it is not a whole number 1–9. */
export function parseScore(text: string): number | null | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  if (!/^\d+$/.test(trimmed)) return undefined;
  const score = Number(trimmed);
  return score >= 1 && score <= 9 ? score : undefined;
}

/** The weight card's checks, in the order the user reads their messages. */
export function checkWeightEntry(input: WeightEntryInput, plausible: PlausibleWeightCheck): { error: string } | { entry: NewWeightEntry } {
  const weight = parseDecimal(input.weightText);
  if (weight === null || !(weight > 0)) return { error: t('Informe um peso maior que zero.') };
  const impossible = plausible(input.species, weight);
  if (impossible) {
    const w = fixedTrim(weight);
    const e = speciesArticle(input.species);
    if (impossible.asGramsKg !== null) {
      return { error: t('{w} kg não é possível para {e}. Parece estar em gramas: digite {k} (em kg).', { w, e, k: fixedTrim(impossible.asGramsKg) }) };
    }
    return {
      error: t('{w} kg não é possível para {e} (máximo {m} kg). Digite o peso em kg, com vírgula: ex. 4,3.', { w, e, m: fixedTrim(impossible.max) }),
    };
  }
  const score = parseScore(input.scoreText);
  if (score === undefined) return { error: t('O escore corporal vai de 1 a 9.') };
  if (input.date > input.today) return { error: t('A data não pode estar no futuro.') };
  return { entry: { weight_kg: weight, body_score: score, measured_on: input.date } };
}

/** Up to three decimals, without trailing zeros and without thousands dots (4300 stays "4300"). */
function fixedTrim(value: number): string {
  return String(Math.round(value * 1000) / 1000).replace('.', ',');
}

/** "1 semana" / "{n} semanas"; weeks are rounded and never below 1. */
export function roundWeeks(weeks: number): number {
  return Math.max(1, Math.round(weeks));
}

function weeksWithUnit(weeks: number): string {
  const n = roundWeeks(weeks);
  const text = n === 1 ? t('1 semana') : t('{n} semanas', { n });
  return n >= 8 ? `${text} (${t('cerca de {m} meses', { m: Math.round(n / 4.345) })})` : text;
}

const ratePct = (rate: number) => formatFixed(rate * 100, 1).replace(/,0$/, '');

export interface TimeToIdealText {
  range: string;
  atCurrentRate: string | null;
}

/** The two sentences of the estimate; the caller adds the heading and the "A validar" badge. */
export function timeToIdealText(estimate: TimeToIdealWeight): TimeToIdealText {
  const range = t('{a} a {b}, perdendo {p1}% a {p2}% do peso por semana', {
    a: roundWeeks(estimate.weeksFast),
    b: weeksWithUnit(estimate.weeksSlow),
    p1: ratePct(estimate.rateMin),
    p2: ratePct(estimate.rateMax),
  });
  const atCurrentRate =
    estimate.currentRate !== null && estimate.weeksAtCurrentRate !== undefined
      ? t('No ritmo atual ({p}% por semana): {w}.', { p: formatFixed(estimate.currentRate * 100, 1), w: weeksWithUnit(estimate.weeksAtCurrentRate) })
      : null;
  return { range, atCurrentRate };
}

/** A weaning share: "75%" or "75–90%". */
export function shareText(min: number, max: number): string {
  return min === max ? `${fixedTrim(min)}%` : `${fixedTrim(min)}–${fixedTrim(max)}%`;
}

export function weaningText(stage: WeaningStage): string {
  return t('Desmame: {a} das calorias do leite e {b} do alimento sólido ({g}).', {
    a: shareText(stage.milkPctMin, stage.milkPctMax),
    b: shareText(stage.solidPctMin, stage.solidPctMax),
    g: t(stage.goal).toLocaleLowerCase(),
  });
}

/** "{a} a {b} {unit}" or "{a} {unit}" when both ends read the same. */
export function rangeText(min: number, max: number, decimals: number, unit: string): string {
  const a = formatFixed(min, decimals);
  const b = formatFixed(max, decimals);
  return a === b ? `${a} ${unit}` : t('{a} a {b}', { a, b }) + ` ${unit}`;
}

/** The weight change a score card suggests: "+10%", "−15%", "" for no change; at most one decimal. */
export function scorePercentText(changePercent: number): string {
  // Halves round away from zero on both sides, as the engine's own source text does.
  const size = Math.round(Math.abs(changePercent) * 10) / 10;
  if (size === 0) return '';
  return changePercent > 0 ? `+${fixedTrim(size)}%` : `−${fixedTrim(size)}%`;
}
