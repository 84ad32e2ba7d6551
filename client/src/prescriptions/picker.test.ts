import { describe, expect, it } from 'vitest';
import { keyRows, type CatalogRow } from '../catalog/catalog';
import { otherCountText, pickerResults } from './picker';

const row = (name: string, extra: Partial<CatalogRow> = {}): CatalogRow => ({
  id: name, clinic_id: null, name, unit: 'mg', dose_min_per_kg: null, dose_max_per_kg: null, species: null, notes: null,
  active: true, is_medicine: false, search_terms: null, ...extra,
});

const catalog = keyRows([
  row('Ômega 3'),
  row('Ômega 3 gatos', { species: 'gato' }),
  row('Omeprazol', { is_medicine: true, notes: 'Medicamento (antiácido) manipulado' }),
  row('Ômega arquivado', { active: false }),
  ...Array.from({ length: 60 }, (_, i) => row(`Fenobarbital ${i}`, { is_medicine: true })),
]);

describe('the two-base picker', () => {
  it.each([
    ['one letter lists nothing', 'o', 'nutraceuticos', [], 0],
    ['the species and archived rows are left out', 'omega', 'nutraceuticos', ['Ômega 3'], 0],
    ['medications only in their base', 'ome', 'medicamentos', ['Omeprazol'], 0],
    ['no match counts the other base', 'omepra', 'nutraceuticos', [], 1],
    ['the other count stops at 50', 'fenobarb', 'nutraceuticos', [], 50],
  ] as const)('%s', (_, query, base, names, other) => {
    const answer = pickerResults(catalog, query, 'cao', base);
    expect(answer.found.map((found) => found.name)).toEqual(names);
    expect(answer.otherCount).toBe(other);
  });

  it('shows a full count as "50+"', () => {
    expect([otherCountText(3), otherCountText(50)]).toEqual(['3', '50+']);
  });
});
