// The catalog search per keystroke over 3,000 rows, as the catalog list runs it (search, then the
// species merge); `make bench` runs it (goal ≤ 5 ms a keystroke).
import { bench, describe } from 'vitest';
import { keyRows, mergeSpecies, searchCatalog, type CatalogRow } from './catalog';

const words = ['Ômega 3', 'Taurina', 'Curcumina', 'Probiótico', 'Colágeno tipo II', 'Silimarina', 'Glutamina', 'Zinco quelato', 'Vitamina E', 'Coenzima Q10'];
const rows: CatalogRow[] = Array.from({ length: 3000 }, (_, i) => ({
  id: `n${i}`,
  clinic_id: i % 4 === 0 ? 'c1' : null,
  name: `${words[i % words.length]} ${Math.floor(i / words.length)}`,
  unit: 'mg',
  dose_min_per_kg: i % 3 ? 1 : null,
  dose_max_per_kg: i % 3 ? 2 : null,
  species: i % 5 === 0 ? 'gato' : i % 5 === 1 ? 'cao' : null,
  notes: `Antioxidante, anti-inflamatório, uso oral ${i}`,
  active: true,
  is_medicine: false,
  search_terms: i % 2 ? 'óleo de peixe, epa, dha' : null,
}));
const keyed = keyRows(rows);
const typed = 'omega 3 oleo';
let keystroke = 0;

describe('catalog search over 3,000 rows', () => {
  bench('one keystroke (search + species merge)', () => {
    keystroke = (keystroke % typed.length) + 1;
    mergeSpecies(searchCatalog(keyed, { query: typed.slice(0, keystroke), species: null, limit: 2000 }));
  });
});
