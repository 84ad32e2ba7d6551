import { countryRegions, mainCountryCodes } from './countries';

export interface CountryPickerRegionView {
  readonly id: string;
  readonly title: string;
  readonly codes: readonly string[];
}

export interface CountryPickerView {
  /** Main countries by name, then the chosen codes shown nowhere else. */
  readonly main: readonly string[];
  /** The regions with their codes by name, main countries left out; empty while collapsed. */
  readonly regions: readonly CountryPickerRegionView[];
  /** Region codes that are not main countries (the number on the "more" toggle). */
  readonly moreCount: number;
  /** Names of the chosen countries, sorted. */
  readonly chosenNames: readonly string[];
}

const mainSet = new Set(mainCountryCodes);
const regionSet = new Set(countryRegions.flatMap((region) => region.codes));
const moreCount = [...regionSet].filter((code) => !mainSet.has(code)).length;

/** What the picker shows for a choice; `nameOf` and `compare` give names and their collation. */
export function countryPickerView(
  chosen: readonly string[],
  expanded: boolean,
  nameOf: (code: string) => string,
  compare: (a: string, b: string) => number,
): CountryPickerView {
  const byName = (codes: Iterable<string>): string[] =>
    [...codes].sort((a, b) => compare(nameOf(a), nameOf(b)) || (a < b ? -1 : a > b ? 1 : 0));
  const distinctChosen = [...new Set(chosen)];
  const extra = distinctChosen.filter((code) => !mainSet.has(code) && !(expanded && regionSet.has(code)));
  return {
    main: [...byName(mainCountryCodes), ...byName(extra)],
    regions: expanded
      ? countryRegions.map((region) => ({
          id: region.id,
          title: region.title,
          codes: byName(region.codes.filter((code) => !mainSet.has(code))),
        }))
      : [],
    moreCount,
    chosenNames: distinctChosen.map(nameOf).sort(compare),
  };
}

/** The choice after pressing a country's button: removed when chosen, else added at the end. */
export function toggleCountry(chosen: readonly string[], code: string): string[] {
  return chosen.includes(code) ? chosen.filter((item) => item !== code) : [...chosen, code];
}
