// The built-in nutrient catalog: lookups, grouping, display order and the conversions of
// typed and label values into the catalog unit per 100 g.
import { callEngine } from './loader';
import type { Species } from './types';

export type NutrientUnit = 'kcal' | 'g' | 'mg' | 'mcg' | 'UI';

export type CatalogGroup =
  | 'geral'
  | 'lipidios'
  | 'carboidratos'
  | 'fibras'
  | 'minerais'
  | 'vitaminas'
  | 'omegas'
  | 'aminoacidos'
  | 'aminoacidos_ne'
  | 'outros';

export type SummaryGroup = 'geral' | 'minerais' | 'vitaminas' | 'aminoacidos' | 'omegas' | 'fibras' | 'outros';

/** Units a value may be typed in: the catalog units, the other masses, "%" and "RE". */
export type InputUnit = NutrientUnit | 'kg' | '%' | 'RE';

/** "100g" (the default), "1kg" or "porcao". */
export type Basis = '100g' | '1kg' | 'porcao';

export type LabelUnit =
  | '%'
  | 'g/100g'
  | 'g/kg'
  | 'mg/kg'
  | 'ppm'
  | 'mcg/kg'
  | 'mg/100g'
  | 'mcg/100g'
  | 'UI/kg'
  | 'UI/100g'
  | 'kcal/kg'
  | 'kcal/100g';

export type LabelIssueKind =
  | 'nutriente_desconhecido'
  | 'valor_invalido'
  | 'duplicado'
  | 'materia_seca_sem_umidade'
  | 'unidade_incompativel';

export interface NutrientDefinition {
  code: string;
  name: string;
  unit: NutrientUnit;
  group: CatalogGroup;
  /** Code in the migrated legacy data; empty for purinas. */
  legacy: string;
}

export interface GroupLabel<Code extends string> {
  code: Code;
  label: string;
}

export interface SumNutrient {
  code: string;
  parts: string[];
}

export interface AliasPair {
  fattyAcid: string;
  omega: string;
}

export interface NutrientCatalog {
  /** The 111 nutrients in catalog order (the tie-break of every display sort). */
  nutrients: NutrientDefinition[];
  /** The ten catalog groups in display order. */
  groups: GroupLabel<CatalogGroup>[];
  /** The seven summary groups in display order. */
  summaryGroups: GroupLabel<SummaryGroup>[];
  /** Nutrients that are by definition the sum of others. */
  sums: SumNutrient[];
  /** Fatty-acid rows with an omega counterpart; where both are listed only the omega counts. */
  aliases: AliasPair[];
}

export interface CodeInput {
  code: string;
}

export interface SortKeyInput {
  code: string;
  /** Given for a table filtered by group: for a dog, taurina sorts last among the non-essential amino acids. */
  species?: Species;
}

export interface FilteredGroupInput {
  code: string;
  species?: Species;
}

export interface BasisFactorInput {
  basis?: Basis;
  portionGrams?: number | null;
}

export interface ConvertEnteredInput {
  code: string;
  value: number;
  unit: InputUnit;
  basis?: Basis;
  portionGrams?: number | null;
}

export interface AmountInput {
  code: string;
  /** Amount in the catalog unit per 100 g. */
  amount: number;
}

/** One reading of a product label, as read from the photos; any text may arrive in it. */
export interface LabelEntry {
  code: string;
  value: number;
  /** One of the LabelUnit texts; any other text makes the entry "valor_invalido". */
  unit: string;
  /** "natural" (also when absent) or "materia_seca". */
  basis?: string;
}

export interface ConvertLabelInput {
  entries: LabelEntry[];
}

export interface LabelIssue {
  code: string;
  kind: LabelIssueKind;
}

export interface LabelConversion {
  /** Code → amount per 100 g as fed in the catalog unit, rounded to 5 decimals. */
  values: Record<string, number>;
  issues: LabelIssue[];
}

/** The whole catalog with its groups, summary groups, sum nutrients and alias pairs. */
export function nutrientCatalog(): NutrientCatalog {
  return callEngine<NutrientCatalog>('nutrientCatalog', {});
}

/** The definition of a code; an unknown code throws "Nutriente desconhecido: {code}". */
export function lookupNutrient(input: CodeInput): NutrientDefinition {
  return callEngine<NutrientDefinition>('lookupNutrient', input);
}

/** Display sort key: group position × 1000 + catalog position, both from 1. */
export function sortKey(input: SortKeyInput): number {
  return callEngine<number>('sortKey', input);
}

/** The group a table filtered by group lists the nutrient under (taurina moves for a dog). */
export function filteredGroup(input: FilteredGroupInput): CatalogGroup {
  return callEngine<CatalogGroup>('filteredGroup', input);
}

/** One of the seven summary groups; "outros" for a code outside the catalog. */
export function summaryGroup(input: CodeInput): SummaryGroup {
  return callEngine<SummaryGroup>('summaryGroup', input);
}

/** Units a value of this nutrient may be typed in; the first is the default. */
export function acceptedUnits(input: CodeInput): InputUnit[] {
  return callEngine<InputUnit[]>('acceptedUnits', input);
}

/** Multiplier to per 100 g; the portion basis needs a portion greater than zero. */
export function basisFactor(input: BasisFactorInput): number {
  return callEngine<number>('basisFactor', input);
}

/** A typed value as the amount per 100 g in the catalog unit; throws CalculationInputError with the field's message. */
export function convertEntered(input: ConvertEnteredInput): number {
  return callEngine<number>('convertEntered', input);
}

/** Grams in 100 g of an amount; null for UI and kcal nutrients. */
export function gramsPer100g(input: AmountInput): number | null {
  return callEngine<number | null>('gramsPer100g', input);
}

/** True when the amount weighs more than 100.5 g per 100 g. */
export function isOver100g(input: AmountInput): boolean {
  return callEngine<boolean>('isOver100g', input);
}

/** Label guarantee values per 100 g; rejected entries become issues, nothing throws for them. */
export function convertLabel(input: ConvertLabelInput): LabelConversion {
  return callEngine<LabelConversion>('convertLabel', input);
}
