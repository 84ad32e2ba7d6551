export type Language = 'pt' | 'es';

export const languageStorageKey = 'pd-lang';

export function isLanguage(value: unknown): value is Language {
  return value === 'pt' || value === 'es';
}

/** A stored "pt"/"es" wins; otherwise Spanish only when the browser's tag starts with the subtag "es". */
export function chooseLanguage(stored: string | null | undefined, browserLanguage: string | null | undefined): Language {
  if (isLanguage(stored)) return stored;
  return /^es(?:[-_]|$)/i.test(browserLanguage ?? '') ? 'es' : 'pt';
}

/** The value of the document's `lang` attribute for a language. */
export function documentLanguageTag(language: Language): string {
  return language === 'es' ? 'es' : 'pt-BR';
}

function readStoredLanguage(): string | null {
  try {
    return globalThis.localStorage?.getItem(languageStorageKey) ?? null;
  } catch {
    // Storage blocked or unavailable: fall back to the browser's language.
    return null;
  }
}

/** The language of this page load, read from storage and the browser (Portuguese outside a browser). */
export function readStartupLanguage(): Language {
  const browserLanguage = typeof navigator === 'undefined' ? undefined : navigator.language;
  return chooseLanguage(readStoredLanguage(), browserLanguage);
}

/** Stores the choice for the next page loads; a storage failure only loses the choice. */
export function storeLanguage(language: Language): void {
  try {
    globalThis.localStorage?.setItem(languageStorageKey, language);
  } catch {
    // Ignored on purpose: the reload still happens, the choice is lost.
  }
}
