// The food editor's form state rules: field order, the basis change with its rewrite, the
// carbohydrate follow mode and the once-per-sum warning. Conversions go through the engine.
import { acceptedUnits, basisFactor, type Basis, type CatalogGroup, type InputUnit, type NutrientCatalog } from '../engine/catalog';
import { carbohydrateByDifference, type ProximateKey } from '../engine/composition';
import { parseDecimal } from '../ui/format';
import { convertFields, type TypedField } from './foodValuesForm';

export type Fields = Record<string, TypedField>;

const generalOrder = ['energia', 'materia_mineral', 'fibra_total', 'umidade', 'gordura_total', 'proteina'];
const generalOrderRacao = ['materia_mineral', 'fibra_total', 'gordura_total', 'proteina', 'umidade', 'energia'];
const vitaminOrder = ['vit_c', 'vit_b1', 'vit_b2', 'niacina', 'pantotenico', 'vit_b6', 'folato', 'colina', 'vit_b12', 'vit_e', 'vit_d', 'vit_a', 'vit_k', 'biotina'];
const vitaminOrderRacao = ['vit_c', 'pantotenico', 'folato', 'colina', 'vit_e', 'vit_d', 'vit_k', 'biotina', 'vit_a', 'vit_b12', 'niacina', 'vit_b6', 'vit_b2', 'vit_b1'];
const fixedOrders: Partial<Record<CatalogGroup, string[]>> = {
  carboidratos: ['carboidrato', 'amido', 'frutose', 'galactose', 'glicose', 'lactose', 'maltose', 'sacarose'],
  fibras: ['fibra_soluvel', 'fibra_insoluvel', 'fos', 'gos', 'mos'],
  minerais: ['calcio', 'ferro', 'magnesio', 'fosforo', 'potassio', 'sodio', 'zinco', 'cobre', 'manganes', 'selenio', 'cloro', 'iodo'],
  lipidios: ['gordura_saturada', 'gordura_mono', 'gordura_poli', 'gordura_trans', 'colesterol', 'ag_butirico', 'ag_caproico', 'ag_caprilico', 'ag_caprico', 'ag_laurico', 'ag_miristico', 'ag_palmitico', 'ag_estearico', 'ag_oleico', 'ag_erucico', 'ag_beenico', 'ag_araquidico', 'ag_linoleico', 'ag_acetico', 'ag_propionico', 'ag_valerico', 'ag_margaritico'],
  aminoacidos: ['triptofano', 'treonina', 'isoleucina', 'leucina', 'lisina', 'metionina', 'cistina', 'metionina_cistina', 'fenilalanina', 'tirosina', 'fenilalanina_tirosina', 'valina', 'arginina', 'histidina', 'taurina'],
  aminoacidos_ne: ['cisteina', 'alanina', 'ac_aspartico', 'ac_glutamico', 'glicina', 'prolina', 'serina', 'glutamina', 'hidroxiprolina', 'ornitina', 'asparagina'],
  outros: ['beta_caroteno', 'beta_criptoxantina', 'carnitina', 'licopeno', 'luteina', 'condroitina', 'glucosamina', 'zeaxantina', 'zeolita'],
};
export const omegaBlocks = [
  { title: 'Ômega 3', codes: ['omega3_ala', 'omega3_epa', 'omega3_dha', 'omega3_total'] },
  { title: 'Ômega 6', codes: ['omega6_aa', 'omega6_gla', 'omega6_la', 'omega6_total'] },
];
// Total fat and total fiber are typed in "Geral" under the names a label uses.
const movedToGeneral = new Set(['gordura_total', 'fibra_total']);

export interface EditorSection {
  group: CatalogGroup;
  title: string;
  codes: string[];
}

/** The nutrient sections in the editor's order; codes a list leaves out follow in catalog order. */
export function editorSections(catalog: NutrientCatalog, kind: string): EditorSection[] {
  const racao = kind === 'racao';
  const order: Partial<Record<CatalogGroup, string[]>> = {
    ...fixedOrders,
    geral: racao ? generalOrderRacao : generalOrder,
    vitaminas: racao ? vitaminOrderRacao : vitaminOrder,
    omegas: omegaBlocks.flatMap((block) => block.codes),
  };
  const known = new Set(catalog.nutrients.map((n) => n.code));
  return catalog.groups
    .map(({ code: group, label }) => {
      const inGroup = catalog.nutrients
        .filter((n) => (movedToGeneral.has(n.code) ? group === 'geral' : n.group === group))
        .map((n) => n.code);
      const listed = (order[group] ?? []).filter((code) => known.has(code) && inGroup.includes(code));
      const rest = inGroup.filter((code) => !listed.includes(code));
      return { group, title: label, codes: [...listed, ...rest] };
    })
    .filter((section) => section.codes.length > 0);
}

export function defaultUnit(code: string): InputUnit {
  return acceptedUnits({ code })[0] ?? 'g';
}

/** A rewritten value: 6 decimals below 10, 4 from 10, decimal comma, no thousands separators. */
export function rewrittenText(value: number): string {
  const decimals = Math.abs(value) < 10 ? 6 : 4;
  return String(Number(value.toFixed(decimals))).replace('.', ',');
}

/** The portion weight typed, when it is a weight (greater than zero). */
export function portionWeight(text: string): number | null {
  const grams = parseDecimal(text);
  return grams !== null && grams > 0 ? grams : null;
}

/** Amounts per 100 g of every filled field that converts (fields that do not convert are left out). */
export function storedAmounts(fields: Fields, basis: Basis, portion: number | null): Record<string, number> {
  const { values } = convertFields(fields, basis, portion);
  return Object.fromEntries(Object.entries(values).map(([code, text]) => [code, Number(text)]));
}

/** Amounts per 100 g written as typed values of a basis, in the default units. */
export function fieldsFromAmounts(amounts: Record<string, number>, basis: Basis, portion: number | null): Fields {
  const factor = basisFactor({ basis, portionGrams: portion });
  return Object.fromEntries(
    Object.entries(amounts).map(([code, amount]) => [code, { text: rewrittenText(amount / factor), unit: defaultUnit(code) }]),
  );
}

export interface BasisChange {
  fields: Fields;
  /** Amounts per 100 g waiting for a portion weight; null when written into the fields. */
  held: Record<string, number> | null;
}

/**
 * The values typed so far, moved to another basis: converted with their units, units back to
 * the defaults, rewritten in the new basis; held back for a portion basis without a weight.
 */
export function changeBasis(fields: Fields, from: Basis, fromPortion: number | null, to: Basis, toPortion: number | null): BasisChange {
  const amounts = storedAmounts(fields, from, fromPortion);
  const reset: Fields = Object.fromEntries(Object.keys(fields).map((code) => [code, { text: '', unit: defaultUnit(code) }]));
  if (to === 'porcao' && toPortion === null) return { fields: reset, held: amounts };
  return { fields: { ...reset, ...fieldsFromAmounts(amounts, to, toPortion) }, held: null };
}

// The five inputs of the carbohydrate difference, by nutrient code.
export const differenceInputs: Record<ProximateKey, string> = {
  protein: 'proteina',
  ash: 'materia_mineral',
  fat: 'gordura_total',
  fiber: 'fibra_total',
  moisture: 'umidade',
};

export type Difference = { ok: true; per100g: number; negative: boolean; raw: number } | { ok: false; missing: string[] };

/** The carbohydrate by difference of the typed inputs, per 100 g; the missing inputs by code. */
export function typedDifference(fields: Fields, basis: Basis, portion: number | null): Difference {
  const amounts = storedAmounts(fields, basis, portion);
  const values: Partial<Record<ProximateKey, number>> = {};
  for (const [key, code] of Object.entries(differenceInputs) as [ProximateKey, string][]) {
    if (amounts[code] !== undefined) values[key] = amounts[code];
  }
  const answer = carbohydrateByDifference({ values });
  if (!answer.ok) return { ok: false, missing: answer.missing.map((key) => differenceInputs[key]) };
  return { ok: true, per100g: answer.value, negative: answer.negative, raw: answer.raw };
}

/** The difference as a typed grams value of the basis, 2 decimals (what the button offers). */
export function differenceInBasis(per100g: number, basis: Basis, portion: number | null): number {
  const factor = basis === 'porcao' && portion === null ? 1 : basisFactor({ basis, portionGrams: portion });
  return Math.round((per100g / factor) * 100) / 100;
}

/**
 * Follow mode after a change: while on, the carbohydrate field is the difference (in grams of
 * the basis); it ends when the difference becomes unavailable.
 */
export function followDifference(fields: Fields, basis: Basis, portion: number | null): { fields: Fields; following: boolean } {
  const difference = typedDifference(fields, basis, portion);
  if (!difference.ok) return { fields, following: false };
  const text = String(differenceInBasis(difference.per100g, basis, portion)).replace('.', ',');
  return { fields: { ...fields, carboidrato: { text, unit: 'g' } }, following: true };
}

/** Follow mode starts on when the stored carbohydrate, as shown, equals the difference. */
export function followsAtOpening(amounts: Record<string, number>): boolean {
  const stored = amounts.carboidrato;
  if (stored === undefined) return false;
  const values: Partial<Record<ProximateKey, number>> = {};
  for (const [key, code] of Object.entries(differenceInputs) as [ProximateKey, string][]) {
    if (amounts[code] !== undefined) values[key] = amounts[code];
  }
  const answer = carbohydrateByDifference({ values });
  return answer.ok && Math.round(answer.value * 100) === Math.round(stored * 100);
}

export interface SumCheck {
  sum: number;
  /** True when saving must stop to warn about this sum. */
  warn: boolean;
}

/**
 * Protein + fat + carbohydrate + moisture per 100 g (missing = 0), one decimal; above 100.5 it
 * warns, once for each sum: saving again with the same sum goes through.
 */
export function sumCheck(values: Record<string, string>, warnedSum: number | null): SumCheck {
  const part = (code: string) => Number(values[code] ?? 0) || 0;
  const sum = Math.round((part('proteina') + part('gordura_total') + part('carboidrato') + part('umidade')) * 10) / 10;
  return { sum, warn: sum > 100.5 && sum !== warnedSum };
}
