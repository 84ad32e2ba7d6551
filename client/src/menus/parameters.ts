// The rules of "Parâmetros" that are not calculations: which distribution the panels compare
// with, how a target reads, the custom rows, the water settings and the days.
import type { MacroCode, PercentRange } from '../engine';
import { translate as t } from '../i18n';
import { formatNumber, parseDecimal } from '../ui/format';

export type Distribution = Partial<Record<MacroCode, PercentRange>>;

export const macroCodes: readonly MacroCode[] = ['proteina', 'gordura_total', 'carboidrato'];

export interface PathologyOption {
  id: string;
  name: string;
  protein_pct_min: number | null;
  protein_pct_max: number | null;
  fat_pct_min: number | null;
  fat_pct_max: number | null;
  carb_pct_min: number | null;
  carb_pct_max: number | null;
}

const bounds = (min: number | null, max: number | null): PercentRange | undefined => {
  const range: PercentRange = {};
  if (min !== null) range.min = Number(min);
  if (max !== null) range.max = Number(max);
  return range.min === undefined && range.max === undefined ? undefined : range;
};

/** The pathology's percentages as a distribution (macros without a bound left out). */
export function pathologyDistribution(pathology: PathologyOption): Distribution {
  const out: Distribution = {};
  const entries: [MacroCode, PercentRange | undefined][] = [
    ['proteina', bounds(pathology.protein_pct_min, pathology.protein_pct_max)],
    ['gordura_total', bounds(pathology.fat_pct_min, pathology.fat_pct_max)],
    ['carboidrato', bounds(pathology.carb_pct_min, pathology.carb_pct_max)],
  ];
  for (const [code, range] of entries) if (range) out[code] = range;
  return out;
}

/** A stored `custom_distribution` with its unknown parts dropped; null when nothing is left. */
export function readDistribution(stored: unknown): Distribution | null {
  if (!stored || typeof stored !== 'object') return null;
  const out: Distribution = {};
  for (const code of macroCodes) {
    const given = (stored as Record<string, unknown>)[code];
    if (!given || typeof given !== 'object') continue;
    const { min, max } = given as Record<string, unknown>;
    const range: PercentRange = {};
    if (typeof min === 'number' && Number.isFinite(min)) range.min = min;
    if (typeof max === 'number' && Number.isFinite(max)) range.max = max;
    if (range.min !== undefined || range.max !== undefined) out[code] = range;
  }
  return Object.keys(out).length > 0 ? out : null;
}

/** The distribution the panels compare with: the custom one, else the pathology's, else none. */
export function distributionTarget(custom: unknown, pathologyId: string | null, pathologies: readonly PathologyOption[]): Distribution | null {
  const own = readDistribution(custom);
  if (own) return own;
  const pathology = pathologyId ? pathologies.find((p) => p.id === pathologyId) : undefined;
  if (!pathology) return null;
  const target = pathologyDistribution(pathology);
  return Object.keys(target).length > 0 ? target : null;
}

const pct = (value: number) => formatNumber(value, 0);

/** "x %", "até x %", "a–b %" (and "≥ x %" for a minimum alone). */
export function rangeText(range: PercentRange | undefined): string {
  if (!range) return '—';
  const { min, max } = range;
  if (min !== undefined && max !== undefined) return min === max ? `${pct(min)} %` : `${pct(min)}–${pct(max)} %`;
  if (max !== undefined) return `${t('até')} ${pct(max)} %`;
  if (min !== undefined) return `≥ ${pct(min)} %`;
  return '—';
}

/** The suggestion's way of writing a macro: a range, a minimum (≥) or a maximum (≤). */
export function suggestionText(range: PercentRange | undefined): string {
  if (!range) return '—';
  const { min, max } = range;
  if (min !== undefined && max !== undefined) return `${pct(min)}–${pct(max)} %`;
  if (min !== undefined) return `≥ ${pct(min)} %`;
  if (max !== undefined) return `≤ ${pct(max)} %`;
  return '—';
}

const macroLabels: Record<MacroCode, string> = { proteina: 'Proteína', gordura_total: 'Gordura', carboidrato: 'Carboidrato' };
export const macroLabel = (code: MacroCode) => t(macroLabels[code]);

/** "Distribuição calórica da dieta": each macro with its target, or the invitation to choose. */
export function distributionHeadline(target: Distribution | null): string {
  if (!target || Object.keys(target).length === 0) return t('Nenhuma escolhida: escolha abaixo para comparar o cardápio.');
  return macroCodes
    .filter((code) => target[code])
    .map((code) => `${macroLabel(code)} ${rangeText(target[code])}`)
    .join(' · ');
}

/** A custom row's bound typed: empty removes it, a number sets it, anything else leaves it. */
export function withBound(target: Distribution | null, code: MacroCode, bound: 'min' | 'max', text: string): Distribution | null {
  const next: Distribution = { ...(target ?? {}) };
  const range: PercentRange = { ...(next[code] ?? {}) };
  if (text.trim() === '') delete range[bound];
  else {
    const value = parseDecimal(text);
    if (value === null) return target;
    range[bound] = value;
  }
  if (range.min === undefined && range.max === undefined) delete next[code];
  else next[code] = range;
  return Object.keys(next).length > 0 ? next : null;
}

/** Up to 2 decimals without trailing zeros (60, 1,5). */
export const shortNumber = (value: number) => formatNumber(value, 2).replace(/(,\d*?)0+$/, '$1').replace(/,$/, '');

export type WaterMode = 'peso' | 'kcal';

export const defaultMlPerKg = 60;
export const defaultMlPerKcal = (species: 'cao' | 'gato') => (species === 'gato' ? 1.3 : 1.5);

export interface WaterTexts {
  mode: WaterMode;
  perKg: string;
  perKcal: string;
}

export function waterAtOpening(stored: { water_ml_per_kg: number | null; water_ml_per_kcal: number | null }, species: 'cao' | 'gato'): WaterTexts {
  return {
    mode: stored.water_ml_per_kcal !== null ? 'kcal' : 'peso',
    perKg: shortNumber(stored.water_ml_per_kg ?? defaultMlPerKg),
    perKcal: shortNumber(stored.water_ml_per_kcal ?? defaultMlPerKcal(species)),
  };
}

/** The stored water columns: by weight keeps only the per-kg factor; by calories falls back to the species' default. */
export function waterColumns(water: WaterTexts, species: 'cao' | 'gato'): { water_ml_per_kg: number | null; water_ml_per_kcal: number | null } {
  const positive = (text: string) => {
    const value = parseDecimal(text);
    return value !== null && value > 0 ? value : null;
  };
  return {
    water_ml_per_kg: positive(water.perKg),
    water_ml_per_kcal: water.mode === 'kcal' ? positive(water.perKcal) ?? defaultMlPerKcal(species) : null,
  };
}

/** "Número de dias": digits only, at most 3. */
export const daysTyped = (text: string) => text.replace(/\D/g, '').slice(0, 3);

/** The days stored: 1–365, else the menu keeps what it had. */
export function daysValue(text: string, stored: number): number {
  const value = Number(text);
  return Number.isInteger(value) && value >= 1 && value <= 365 ? value : stored;
}

/** Pathologies of the user's specialties first: a name holding a specialty's label or group. */
export function pathologyGroups<P extends { name: string }>(pathologies: readonly P[], specialtyWords: readonly string[]): { own: P[]; all: P[] } {
  const fold = (text: string) => text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
  const words = specialtyWords.map(fold).filter((word) => word.length > 0);
  const own = pathologies.filter((p) => words.some((word) => fold(p.name).includes(word)));
  return { own, all: pathologies.filter((p) => !own.includes(p)) };
}
