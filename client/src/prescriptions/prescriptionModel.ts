// The editor's state and the moves on it that are not dose rules (those are engine calls):
// reading the stored form, placing catalog rows, moving items within their group, the stored
// form written back, the per-dose table's number format and the patient card's grouping.
import { formatNumber } from '../ui/format';

export interface StoredFormula {
  route?: string;
  vehicle?: string;
  qsp?: string;
  dosage?: string;
  title?: string;
  days?: number;
  perDay?: number;
  hideEnd?: boolean;
}

export interface Formula {
  route: 'oral' | 'topico';
  vehicle: string;
  qsp: string;
  dosage: string;
  title: string;
  days: number | null;
  perDay: number | null;
  hideEnd: boolean;
}

export interface Item {
  key: string;
  nutraceuticalId: string | null;
  name: string;
  quantity: string;
  unit: string;
  administration: string;
  formula: number | null;
  recipe: number;
  freeText: boolean;
}

export interface Draft {
  issuedOn: string;
  title: string;
  instructions: string;
  basis: 'atual' | 'ideal';
  formulas: Formula[];
  items: Item[];
}

export const maxFormulas = 9;

let keys = 0;
export const newKey = () => `i${++keys}`;

export const emptyFormula = (): Formula => ({ route: 'oral', vehicle: '', qsp: '', dosage: '', title: '', days: null, perDay: null, hideEnd: false });

const within = (value: unknown, low: number, high: number): number | null =>
  typeof value === 'number' && Number.isInteger(value) && value >= low && value <= high ? value : null;

export interface StoredRow {
  issued_on: string;
  title: string | null;
  instructions: string | null;
  weight_basis: string;
  formulas: StoredFormula[] | null;
  single_formula: boolean;
  formula_vehicle: string | null;
  formula_qsp: string | null;
  formula_dosage: string | null;
  formula_route: string | null;
}

export interface StoredItem {
  nutraceutical_id: string | null;
  name: string;
  quantity: number | null;
  unit: string | null;
  administration: string | null;
  formula: number | null;
  recipe: number | null;
  free_text: boolean;
}

function readFormula(stored: StoredFormula): Formula {
  return {
    route: stored.route === 'topico' ? 'topico' : 'oral',
    vehicle: stored.vehicle ?? '',
    qsp: stored.qsp ?? '',
    dosage: stored.dosage ?? '',
    title: stored.title ?? '',
    days: within(stored.days, 1, 365),
    perDay: within(stored.perDay, 1, 6),
    hideEnd: stored.hideEnd === true,
  };
}

/** The stored prescription as the editor holds it: bad numbers empty, the earlier single-formula form read as Formula 1. */
export function readDraft(row: StoredRow, items: readonly StoredItem[], idealKnown: boolean): Draft {
  const legacy = (!row.formulas || row.formulas.length === 0) && row.single_formula;
  const formulas = legacy
    ? [readFormula({ route: row.formula_route ?? 'oral', vehicle: row.formula_vehicle ?? '', qsp: row.formula_qsp ?? '', dosage: row.formula_dosage ?? '' })]
    : (row.formulas ?? []).slice(0, maxFormulas).map(readFormula);
  return {
    issuedOn: row.issued_on,
    title: row.title ?? '',
    instructions: row.instructions ?? '',
    basis: row.weight_basis === 'ideal' && idealKnown ? 'ideal' : 'atual',
    formulas,
    items: items.map((item) => {
      const formula = legacy && !item.free_text ? 1 : item.formula;
      return {
        key: newKey(),
        nutraceuticalId: item.nutraceutical_id,
        name: item.name,
        quantity: item.quantity === null ? '' : String(item.quantity).replace('.', ','),
        unit: item.unit ?? '',
        administration: item.administration ?? '',
        formula: !item.free_text && formula !== null && formula >= 1 && formula <= formulas.length ? formula : null,
        recipe: item.recipe !== null && item.recipe >= 1 ? item.recipe : 1,
        freeText: item.free_text,
      };
    }),
  };
}

export interface PickedRow {
  id: string;
  name: string;
  unit: string;
}

/** A catalog row enters at the top of Formula 1, creating it when the prescription has none. */
export function addCatalogItem(draft: Draft, row: PickedRow, quantity: number | null): { draft: Draft; key: string } {
  const formulas = draft.formulas.length === 0 ? [emptyFormula()] : draft.formulas;
  const key = newKey();
  const item: Item = {
    key, nutraceuticalId: row.id, name: row.name, quantity: quantity === null ? '' : String(quantity).replace('.', ','),
    unit: row.unit, administration: '', formula: 1, recipe: 1, freeText: false,
  };
  const first = draft.items.findIndex((other) => other.formula === 1);
  const at = first === -1 ? 0 : first;
  const recipe = first === -1 ? 1 : draft.items[first]!.recipe;
  const items = [...draft.items.slice(0, at), { ...item, recipe }, ...draft.items.slice(at)];
  return { draft: { ...draft, formulas, items }, key };
}

export type Group = { kind: 'formula'; formula: number } | { kind: 'products' } | { kind: 'texts' };

export function groupOf(item: Item): Group {
  if (item.freeText) return { kind: 'texts' };
  return item.formula === null ? { kind: 'products' } : { kind: 'formula', formula: item.formula };
}

const sameGroup = (a: Item, b: Item) => JSON.stringify(groupOf(a)) === JSON.stringify(groupOf(b));

/** Swaps the item with the nearest one of its own group above (-1) or below (+1); nothing at the end. */
export function moveItem(items: readonly Item[], key: string, direction: -1 | 1): Item[] {
  const from = items.findIndex((item) => item.key === key);
  if (from === -1) return [...items];
  let to = from + direction;
  while (to >= 0 && to < items.length && !sameGroup(items[to]!, items[from]!)) to += direction;
  if (to < 0 || to >= items.length) return [...items];
  const moved = [...items];
  [moved[from], moved[to]] = [moved[to]!, moved[from]!];
  return moved;
}

/** The formula removed, its items given the numbers the engine worked out. */
export function withoutFormula(draft: Draft, removed: number, itemFormulas: readonly (number | null)[]): Draft {
  return {
    ...draft,
    formulas: draft.formulas.filter((_, index) => index !== removed - 1),
    items: draft.items.map((item, index) => ({ ...item, formula: item.freeText ? null : (itemFormulas[index] ?? null) })),
  };
}

export const itemsIn = (draft: Draft, formula: number) => draft.items.filter((item) => !item.freeText && item.formula === formula);

/** A typed quantity ("12,5" or "12.5"); null when empty or not a number. */
export function quantityOf(text: string): number | null {
  const clean = text.trim().replace(',', '.');
  if (!clean) return null;
  const value = Number(clean);
  return Number.isFinite(value) ? value : null;
}

/** Per-dose table numbers: 3 decimals below 10, 1 below 100, whole above. */
export function perDoseNumber(value: number): string {
  const size = Math.abs(value);
  return formatNumber(value, size < 10 ? 3 : size < 100 ? 1 : 0);
}

export interface PerDoseRow {
  name: string;
  perDay: string;
  perDose: string | null;
  total: string | null;
}

export function perDoseTable(formula: Formula, items: readonly Item[]): { rows: PerDoseRow[]; without: string[] } | null {
  if (!((formula.perDay ?? 0) > 1 || formula.days !== null)) return null;
  const rows: PerDoseRow[] = [];
  const without: string[] = [];
  for (const item of items) {
    const quantity = quantityOf(item.quantity);
    if (quantity === null || quantity <= 0) {
      without.push(item.name);
      continue;
    }
    const unit = item.unit ? ` ${item.unit}` : '';
    rows.push({
      name: item.name,
      perDay: perDoseNumber(quantity) + unit,
      perDose: formula.perDay !== null && formula.perDay > 1 ? perDoseNumber(quantity / formula.perDay) + unit : null,
      total: formula.days !== null ? perDoseNumber(quantity * formula.days) + unit : null,
    });
  }
  return { rows, without };
}

export function storedFormula(formula: Formula): StoredFormula {
  const stored: StoredFormula = { route: formula.route, vehicle: formula.vehicle.trim(), qsp: formula.qsp.trim(), dosage: formula.dosage.trim() };
  if (formula.title.trim()) stored.title = formula.title.trim();
  if (formula.days !== null && formula.perDay !== null) {
    stored.days = formula.days;
    stored.perDay = formula.perDay;
  }
  if (formula.hideEnd) stored.hideEnd = true;
  return stored;
}

/** Empty free-text blocks are dropped before anything is checked or saved. */
export const keptItems = (draft: Draft) => draft.items.filter((item) => !item.freeText || item.name.trim() !== '');

export function rowChanges(draft: Draft, doseWeightKg: number | null) {
  const items = keptItems(draft);
  const first = draft.formulas[0];
  const single = draft.formulas.length === 1 && items.length > 0 && items.every((item) => item.formula === 1);
  return {
    issued_on: draft.issuedOn,
    title: draft.title.trim() || null,
    instructions: draft.instructions.trim() || null,
    weight_basis: draft.basis,
    dose_weight_kg: doseWeightKg,
    formulas: draft.formulas.map(storedFormula),
    single_formula: single,
    formula_vehicle: first ? first.vehicle.trim() || null : null,
    formula_qsp: first ? first.qsp.trim() || null : null,
    formula_dosage: first ? first.dosage.trim() || null : null,
    formula_route: first?.route === 'topico' ? 'topico' : 'oral',
  };
}

export function itemsToSave(draft: Draft) {
  return keptItems(draft).map((item) => ({
    nutraceutical_id: item.nutraceuticalId ?? '',
    name: item.name,
    quantity: item.freeText ? '' : item.quantity.trim(),
    unit: item.freeText ? '' : item.unit,
    administration: item.freeText || item.formula !== null ? '' : item.administration,
    formula: (item.freeText || item.formula === null ? '' : item.formula) as number | '',
    recipe: item.recipe,
    free_text: item.freeText,
  }));
}

/** A prescription the editor deletes on closing: nothing in it, not even a title. */
export const isEmptyDraft = (draft: Draft) =>
  keptItems(draft).length === 0 && draft.formulas.length === 0 && !draft.instructions.trim() && !draft.title.trim();

// ---- The patient card ------------------------------------------------------------------

export interface CardSource {
  id: string;
  issued_on: string;
  title: string | null;
  instructions: string | null;
  formulas: StoredFormula[] | null;
  created_at: string;
  prescription_items: { name: string; position: number }[];
}

export interface CardGroups<Row extends CardSource> {
  shown: Row[];
  hiddenEmpty: Row[];
  /** The newest prescription with items: the one "Repetir" copies. */
  repeatId: string | null;
}

const dayMs = 24 * 3600 * 1000;

/** Empty prescriptions (no items, no instructions) older than 24 hours go behind their toggle. */
export function cardGroups<Row extends CardSource>(rows: readonly Row[], now: number): CardGroups<Row> {
  const shown: Row[] = [];
  const hiddenEmpty: Row[] = [];
  for (const row of rows) {
    const empty = row.prescription_items.length === 0 && !row.instructions?.trim();
    if (empty && now - Date.parse(row.created_at) > dayMs) hiddenEmpty.push(row);
    else shown.push(row);
  }
  return { shown, hiddenEmpty, repeatId: rows.find((row) => row.prescription_items.length > 0)?.id ?? null };
}

/** The row's heading: the title, else the first three formula titles, else null (the date then). */
export function cardHeading(row: CardSource): string | null {
  if (row.title?.trim()) return row.title.trim();
  const titles = (row.formulas ?? []).map((formula) => formula.title?.trim() ?? '').filter(Boolean).slice(0, 3);
  return titles.length > 0 ? titles.join(' + ') : null;
}

export function cardItemNames(row: CardSource): string {
  const names = [...row.prescription_items].sort((a, b) => a.position - b.position).map((item) => item.name.split('\n')[0]!.slice(0, 60));
  return names.slice(0, 3).join(', ') + (names.length > 3 ? '…' : '');
}

/** Joint printing keeps the order of the clicks. */
export function toggleSelection(selected: readonly string[], id: string): string[] {
  return selected.includes(id) ? selected.filter((other) => other !== id) : [...selected, id];
}

// ---- Appending content (templates) -------------------------------------------------------

export interface TemplateItem {
  nutraceutical_id: string | null;
  name: string;
  quantity: number | null;
  unit: string | null;
  administration: string | null;
  formula: number | null;
  recipe?: number;
  free_text: boolean;
  perKg?: boolean;
}

export interface TemplateContent {
  formulas: StoredFormula[];
  items: TemplateItem[];
  instructions: string | null;
}

/**
 * The content appended: its formulas after the current ones, its items at the end on sheet 1
 * with the formula numbers (already shifted) and quantities worked out by the engine, catalog
 * ids kept only for rows the catalog has, the instructions only when the prescription has none.
 */
export function appendContent(
  draft: Draft,
  content: TemplateContent,
  itemFormulas: readonly (number | null)[],
  quantities: readonly (number | null)[],
  knownIds: ReadonlySet<string>,
): Draft {
  const items = content.items.map((item, index): Item => {
    const quantity = quantities[index] ?? null;
    return {
      key: newKey(),
      nutraceuticalId: item.nutraceutical_id && knownIds.has(item.nutraceutical_id) ? item.nutraceutical_id : null,
      name: item.name,
      quantity: quantity === null ? '' : String(quantity).replace('.', ','),
      unit: item.unit ?? '',
      administration: item.administration ?? '',
      formula: item.free_text ? null : (itemFormulas[index] ?? null),
      recipe: 1,
      freeText: item.free_text,
    };
  });
  return {
    ...draft,
    formulas: [...draft.formulas, ...content.formulas.map(readFormula)],
    items: [...draft.items, ...items],
    instructions: draft.instructions.trim() ? draft.instructions : (content.instructions ?? ''),
  };
}

/** What a template keeps of the prescription: its formulas, named items (with whether the row doses per kg), instructions. */
export function templateOf(draft: Draft, perKg: (nutraceuticalId: string) => boolean): TemplateContent {
  return {
    formulas: draft.formulas.map(storedFormula),
    items: keptItems(draft)
      .filter((item) => item.name.trim())
      .map((item) => ({
        nutraceutical_id: item.nutraceuticalId,
        name: item.name,
        quantity: item.freeText ? null : quantityOf(item.quantity),
        unit: item.freeText ? null : item.unit,
        administration: item.freeText || item.formula !== null ? null : item.administration,
        formula: item.freeText ? null : item.formula,
        recipe: 1,
        free_text: item.freeText,
        perKg: item.nutraceuticalId !== null && perKg(item.nutraceuticalId),
      })),
    instructions: draft.instructions.trim() || null,
  };
}
