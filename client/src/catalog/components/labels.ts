import { markForTranslation as m, translate as t } from '../../i18n';
import type { CatalogSpecies } from '../catalog';

export const speciesNames = { cao: m('Cão'), gato: m('Gato') } as const;

/** "Cão", "Gato" or "Cães e gatos" for a row's species. */
export function speciesText(species: CatalogSpecies | null | undefined): string {
  return species ? t(speciesNames[species]) : t('Cães e gatos');
}

/** A pathology's species list: empty means both. */
export function pathologySpeciesText(species: readonly CatalogSpecies[] | null | undefined): string {
  return species && species.length === 1 ? t(speciesNames[species[0]!]) : t('Cães e gatos');
}
