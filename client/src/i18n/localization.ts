import { createCountryNamer, platformRegionNames, type RegionNames } from './countries';
import { fillPlaceholders, reverseDictionary, type Dictionary, type PlaceholderValues } from './dictionary';
import { spanishExplanation } from './explanation';
import type { Language } from './language';

/** The joined breed columns as read from the backend (one row, or a one-row list). */
export interface BreedNames {
  readonly name?: string | null;
  readonly name_es?: string | null;
}

export interface Localization {
  readonly language: Language;
  translate(text: string, values?: PlaceholderValues): string;
  sourceText(text: string): string;
  spanishColumns(selectList: string, ...columns: string[]): string;
  preferSpanish<Row extends object>(row: Row, ...columns: ReadonlyArray<keyof Row & string>): Row;
  breedSelect(): string;
  breedDisplayName(breed: BreedNames | readonly BreedNames[] | null | undefined): string;
  localizeExplanation(text: string): string;
  countryName(code: string): string;
}

export interface LocalizationOptions {
  readonly language: Language;
  /** The Spanish dictionary; ignored in Portuguese. */
  readonly dictionary?: Dictionary;
  /** The region-name service; defaults to the platform's. `null` means none is available. */
  readonly regionNames?: RegionNames | null;
}

/** Blank: missing, a text of blanks only, or an empty list. */
export function isBlank(value: unknown): boolean {
  if (value === null || value === undefined) return true;
  if (typeof value === 'string') return value.trim() === '';
  if (Array.isArray(value)) return value.length === 0;
  return false;
}

/** All language-dependent helpers for one language; the page builds exactly one of these. */
export function createLocalization(options: LocalizationOptions): Localization {
  const { language } = options;
  const spanish = language === 'es';
  const dictionary: Dictionary = spanish ? (options.dictionary ?? new Map()) : new Map();
  const reverse = spanish ? reverseDictionary(dictionary) : new Map<string, string>();

  const translate = (text: string, values?: PlaceholderValues): string =>
    fillPlaceholders(dictionary.get(text) ?? text, values);

  const regionNames = options.regionNames === undefined ? platformRegionNames(language) : options.regionNames;

  return {
    language,
    translate,
    sourceText: (text) => reverse.get(text) ?? text,
    spanishColumns: (selectList, ...columns) =>
      spanish && columns.length > 0 ? [selectList, ...columns.map((column) => `${column}_es`)].join(', ') : selectList,
    preferSpanish: (row, ...columns) => {
      if (!spanish) return row;
      const source = row as Record<string, unknown>;
      const copy: Record<string, unknown> = { ...source };
      for (const column of columns) {
        const companion = source[`${column}_es`];
        if (!isBlank(companion)) copy[column] = companion;
      }
      return copy as typeof row;
    },
    breedSelect: () => (spanish ? 'breeds(name, name_es)' : 'breeds(name)'),
    breedDisplayName: (breed) => {
      const row: BreedNames | undefined = Array.isArray(breed) ? breed[0] : (breed as BreedNames | null | undefined) ?? undefined;
      if (!row) return '';
      if (spanish && !isBlank(row.name_es)) return row.name_es ?? '';
      return row.name ?? '';
    },
    localizeExplanation: (text) => (spanish && text ? spanishExplanation(text) : text),
    countryName: createCountryNamer(regionNames, translate),
  };
}
