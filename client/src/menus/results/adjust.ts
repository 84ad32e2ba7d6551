// Applying a change of grams found by the fine-tune calculators: the question for a change larger
// than the recipe can sensibly take, and where the grams go.
import { translate as t } from '../../i18n';
import { formatNumber } from '../../ui/format';

/** A change above max(300 g, twice the recipe) asks first. */
export function adjustQuestion(grams: number, recipeGrams: number, foodName: string): string | null {
  if (!(grams > Math.max(300, 2 * recipeGrams))) return null;
  return t('Isso acrescenta {g} g de {n}, mais que o dobro da receita inteira ({r} g). Esse alimento tem pouco do nutriente: é melhor escolher outro mais rico ou um suplemento. Acrescentar mesmo assim?', {
    g: formatNumber(grams, 1),
    n: foodName,
    r: formatNumber(recipeGrams, 0),
  });
}

/** The first item of the food takes the change (never below 0); a food not in the menu is appended when grams are added. */
export function adjustedGrams<Item extends { foodId: string }>(items: readonly Item[], gramsOf: (item: Item) => number, foodId: string, change: number): { at: number; grams: number } | { at: null; grams: number } | null {
  const at = items.findIndex((item) => item.foodId === foodId);
  if (at >= 0) return { at, grams: Math.max(0, gramsOf(items[at]!) + change) };
  return change > 0 ? { at: null, grams: change } : null;
}

export function adjustMessage(change: number, foodName: string): string {
  const g = formatNumber(Math.abs(change), 1);
  return change >= 0 ? t('Acrescentados {g} g de {n}.', { g, n: foodName }) : t('Retirados {g} g de {n}.', { g, n: foodName });
}
