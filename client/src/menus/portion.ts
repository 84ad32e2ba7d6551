// The day's portion as the user sets it: the recipe as the day, and "Porção diária" typed.
import { translate as t } from '../i18n';
import { formatNumber, parseDecimal } from '../ui/format';

const hundredths = (grams: number) => Math.round(grams * 100) / 100;

/** At opening the recipe is the day when the stored portion is the recipe within 0.5 g. */
export function recipeIsDayAtOpening(portionGrams: number | null, recipeGrams: number): boolean {
  return portionGrams !== null && portionGrams > 0 && Math.abs(portionGrams - recipeGrams) < 0.5;
}

/** While the recipe is the day, the portion follows the recipe total once it moves by 0.01 g. */
export function followedPortion(portionGrams: number | null, recipeGrams: number): number | null {
  if (portionGrams !== null && Math.abs(portionGrams - recipeGrams) < 0.01) return null;
  return hundredths(recipeGrams);
}

export type PortionTyped = { kind: 'follow'; message: string } | { kind: 'invalid'; message: string } | { kind: 'fixed'; grams: number; recipeIsDay: boolean };

/** "Porção diária" typed: empty follows the target again, a positive number fixes the day. */
export function portionTyped(text: string, recipeGrams: number): PortionTyped {
  if (text.trim() === '') return { kind: 'follow', message: t('A porção diária voltou a ser ajustada à meta de energia.') };
  const grams = parseDecimal(text);
  if (grams === null || !(grams > 0)) return { kind: 'invalid', message: t('Informe a porção diária em gramas.') };
  return { kind: 'fixed', grams: hundredths(grams), recipeIsDay: Math.abs(grams - recipeGrams) < 0.5 };
}

export function fixedPortionMessage(grams: number, kcal: number, targetKcal: number | null): string {
  const said = t('Porção fixa de {g} g por dia ({k} kcal).', { g: formatNumber(grams, 0), k: formatNumber(kcal, 0) });
  return targetKcal !== null && targetKcal > 0 ? `${said} ${t('A meta continua {m} kcal.', { m: formatNumber(targetKcal, 0) })}` : said;
}
