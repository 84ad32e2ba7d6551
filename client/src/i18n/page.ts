import type { PlaceholderValues } from './dictionary';
import { documentLanguageTag, readStartupLanguage, storeLanguage, type Language } from './language';
import { createLocalization, type BreedNames } from './localization';

// The language is read once per page load; changing it reloads the page.
const pageLanguage = readStartupLanguage();

let page = createLocalization({ language: pageLanguage });

/**
 * Start-up step: marks the document with the page's language ("es" or "pt-BR") and, in Spanish,
 * loads the dictionaries (their own chunk, so Portuguese pages never download them). The first
 * screen is drawn after this resolves.
 */
export async function startLanguage(): Promise<Language> {
  if (typeof document !== 'undefined') document.documentElement.lang = documentLanguageTag(pageLanguage);
  if (pageLanguage === 'es') {
    const { spanishDictionary } = await import('./spanishFiles');
    page = createLocalization({ language: pageLanguage, dictionary: spanishDictionary() });
  }
  return pageLanguage;
}

/** The language of this page load. */
export function language(): Language {
  return page.language;
}

/** The text in the page's language (Portuguese text is the key), with `{name}` placeholders filled. */
export function translate(text: string, values?: PlaceholderValues): string {
  return page.translate(text, values);
}

/** Short alias of `translate`. */
export const t = translate;

export { markForTranslation } from './marker';

/** The Portuguese source of a shown (possibly Spanish) text, for matching Portuguese-keyed tables. */
export function sourceText(text: string): string {
  return page.sourceText(text);
}

/** Keeps the choice for the next loads (storage errors ignored) and reloads the page in that language. */
export function setLanguage(code: Language): void {
  storeLanguage(code);
  if (typeof location !== 'undefined') location.reload();
}

/** The select list plus the `_es` companions of the columns, in Spanish only. */
export function spanishColumns(selectList: string, ...columns: string[]): string {
  return page.spanishColumns(selectList, ...columns);
}

/** In Spanish, a copy of the row whose named columns take their non-blank `_es` companions. */
export function preferSpanish<Row extends object>(row: Row, ...columns: ReadonlyArray<keyof Row & string>): Row {
  return page.preferSpanish(row, ...columns);
}

/** The joined breed columns to read with a patient. */
export function breedSelect(): string {
  return page.breedSelect();
}

/** The breed's name in the page's language. */
export function breedDisplayName(breed: BreedNames | readonly BreedNames[] | null | undefined): string {
  return page.breedDisplayName(breed);
}

/** The engine's Portuguese explanation in the page's language. */
export function localizeExplanation(text: string): string {
  return page.localizeExplanation(text);
}

/** The name of an ISO 3166 two-letter region code in the page's language. */
export function countryName(code: string): string {
  return page.countryName(code);
}
