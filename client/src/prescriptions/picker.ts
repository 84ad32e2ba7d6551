// The item picker's two bases: the first matches in the chosen base for the patient's species,
// and how many the other base has (counted up to 50) when the chosen one has none.
import { medicationClass, searchCatalog, type CatalogSpecies, type KeyedRow } from '../catalog/catalog';

export type PickerBase = 'nutraceuticos' | 'medicamentos';

export interface PickerAnswer {
  found: KeyedRow[];
  /** Matches in the other base, counted up to `otherCountLimit`; 0 unless `found` is empty. */
  otherCount: number;
}

export const pickerLimit = 12;
export const otherCountLimit = 50;
export const pickerMinLetters = 2;

const inBase = (base: PickerBase) => (row: KeyedRow) => row.active && row.is_medicine === (base === 'medicamentos');

export function pickerResults(catalog: readonly KeyedRow[], query: string, species: CatalogSpecies, base: PickerBase): PickerAnswer {
  if (query.trim().length < pickerMinLetters) return { found: [], otherCount: 0 };
  const found = searchCatalog(catalog.filter(inBase(base)), { query, species, limit: pickerLimit });
  if (found.length > 0) return { found, otherCount: 0 };
  const other = base === 'medicamentos' ? 'nutraceuticos' : 'medicamentos';
  return { found, otherCount: searchCatalog(catalog.filter(inBase(other)), { query, species, limit: otherCountLimit }).length };
}

/** "50+" once the count reached its limit. */
export const otherCountText = (count: number) => (count >= otherCountLimit ? `${otherCountLimit}+` : String(count));

/** What a medication shows in place of a dose: its class, when the notes name one. */
export const medicationLabel = (row: Pick<KeyedRow, 'notes'>) => medicationClass(row.notes);
