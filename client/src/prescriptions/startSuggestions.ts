// What the start suggestions offer, worked out from loaded rows: the last prescription as content
// to append (its per-kg quantities given by the caller), the pathology of the newest menu that
// has one, and the short list of names.
import { fold, pathologyDisplayName, type PathologyRow } from '../catalog/catalog';
import { readDraft, storedFormula, type TemplateContent } from './prescriptionModel';
import type { LoadedPrescription, StartMenu } from './prescriptionsData';

/** The stored prescription as content to append, items in their order. */
export function contentOf(loaded: LoadedPrescription): TemplateContent {
  const draft = readDraft(loaded.row, loaded.items, true);
  return {
    formulas: draft.formulas.map(storedFormula),
    items: draft.items.map((item) => ({
      nutraceutical_id: item.nutraceuticalId,
      name: item.name,
      quantity: item.freeText || item.quantity === '' ? null : Number(item.quantity.replace(',', '.')),
      unit: item.freeText ? null : item.unit,
      administration: item.freeText || item.formula !== null ? null : item.administration,
      formula: item.freeText ? null : item.formula,
      free_text: item.freeText,
    })),
    instructions: loaded.row.instructions,
  };
}

/** "A, B, C, D…": the first names of the non-text items. */
export function firstNames(content: TemplateContent, count = 4): string {
  const names = content.items.filter((item) => !item.free_text && item.name.trim()).map((item) => item.name.trim());
  return names.slice(0, count).join(', ') + (names.length > count ? '…' : '');
}

/** A name without its trailing parenthesis ("Doença renal (distribuição calórica)" → "Doença renal"). */
export const withoutTrailingParenthesis = (name: string) => name.replace(/\s*\([^()]*\)\s*$/, '').trim();

export interface MenuPathology {
  name: string;
  /** The nutraceutical pathology whose principal nutraceuticals are offered, if any. */
  pathologyId: string | null;
}

/**
 * The pathology of the newest of the menus that has one: its own row when it has links, else the
 * linked nutraceutical pathology of the same name (a menu's distribution pathology has no links).
 */
export function menuPathology(menus: readonly StartMenu[], linked: readonly PathologyRow[]): MenuPathology | null {
  const menu = menus.find((one) => one.pathology_id !== null && one.pathologies?.name);
  if (!menu) return null;
  const name = withoutTrailingParenthesis(pathologyDisplayName(menu.pathologies!.name));
  const own = linked.find((row) => row.id === menu.pathology_id);
  const same = linked.find((row) => fold(withoutTrailingParenthesis(pathologyDisplayName(row.name))) === fold(name));
  return { name, pathologyId: (own ?? same)?.id ?? null };
}
