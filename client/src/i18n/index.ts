export type { PlaceholderValues } from './dictionary';
export type { Language } from './language';
export type { BreedNames, Localization } from './localization';
export { createLocalization, isBlank } from './localization';
export {
  breedDisplayName,
  breedSelect,
  countryName,
  language,
  localizeExplanation,
  markForTranslation,
  preferSpanish,
  setLanguage,
  sourceText,
  spanishColumns,
  startLanguage,
  t,
  translate,
} from './page';
export { LanguageSelector } from './LanguageSelector';
export { CountryPicker } from './CountryPicker';
