import type { Language } from './language';
import { markForTranslation as mark } from './marker';

/** Names used when the platform has no region names (or answers with the code itself). */
export const fallbackCountryNames: Readonly<Record<string, string>> = {
  BR: mark('Brasil'), PT: mark('Portugal'), ES: mark('Espanha'), AR: mark('Argentina'), UY: mark('Uruguai'),
  CL: mark('Chile'), CO: mark('Colômbia'), PE: mark('Peru'), EC: mark('Equador'), PY: mark('Paraguai'),
  BO: mark('Bolívia'), VE: mark('Venezuela'), MX: mark('México'), CR: mark('Costa Rica'), US: mark('Estados Unidos'),
  CA: mark('Canadá'), GB: mark('Reino Unido'), DE: mark('Alemanha'), FR: mark('França'), IT: mark('Itália'),
  CH: mark('Suíça'), XK: mark('Kosovo'),
};

export const mainCountryCodes: readonly string[] = ['AR', 'BR', 'CL', 'CO', 'EC', 'PE', 'PT', 'UY'];

export interface CountryRegion {
  readonly id: string;
  readonly title: string;
  readonly codes: readonly string[];
}

const codes = (list: string): readonly string[] => list.split(' ');

export const countryRegions: readonly CountryRegion[] = [
  { id: 'as', title: mark('América do Sul'), codes: codes('AR BO BR CL CO EC FK GF GS GY PE PY SR UY VE') },
  {
    id: 'ac',
    title: mark('América Central e Caribe'),
    codes: codes('AG AI AW BB BL BQ BS BZ CR CU CW DM DO GD GP GT HN HT JM KN KY LC MF MQ MS NI PA PR SV SX TC TT VC VG VI'),
  },
  { id: 'an', title: mark('América do Norte'), codes: codes('BM CA GL MX PM US') },
  {
    id: 'eu',
    title: mark('Europa'),
    codes: codes(
      'AD AL AT AX BA BE BG BY CH CY CZ DE DK EE ES FI FO FR GB GG GI GR HR HU IE IM IS IT JE LI LT LU LV MC MD ME MK MT NL NO PL PT RO RS RU SE SI SJ SK SM UA VA XK',
    ),
  },
  { id: 'ou', title: mark('Outros países'), codes: codes('AE AO AU CN CV GW IL IN JP KR MZ NZ ST TL ZA') },
];

/** The part of the platform's region-name service we use. */
export interface RegionNames {
  of(code: string): string | undefined;
}

export function platformRegionNames(language: Language): RegionNames | null {
  if (typeof Intl === 'undefined' || typeof Intl.DisplayNames !== 'function') return null;
  try {
    return new Intl.DisplayNames([language === 'es' ? 'es' : 'pt-BR'], { type: 'region' });
  } catch {
    return null;
  }
}

/**
 * Builds the country-name lookup: the platform's name when it knows the code, else the fallback
 * table (passed through `translateFallback`, as its names are Portuguese), else the code itself.
 */
export function createCountryNamer(
  regionNames: RegionNames | null,
  translateFallback: (portugueseName: string) => string,
): (code: string) => string {
  const cache = new Map<string, string>();
  const lookUp = (code: string): string => {
    const upper = code.trim().toUpperCase();
    try {
      const name = regionNames?.of(upper);
      if (name && name.toUpperCase() !== upper) return name;
    } catch {
      // Malformed code: the platform refuses it; fall through to the table.
    }
    const fallback = fallbackCountryNames[upper];
    return fallback === undefined ? code : translateFallback(fallback);
  };
  return (code) => {
    let name = cache.get(code);
    if (name === undefined) {
      name = lookUp(code);
      cache.set(code, name);
    }
    return name;
  };
}
