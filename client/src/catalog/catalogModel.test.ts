import { describe, expect, it } from 'vitest';
import { keyRows, type CatalogRow } from './catalog';
import { candidates, managesPathology, mayChangeNutraceutical, specialtyFirst } from './catalogModel';

const base: CatalogRow = { id: '', clinic_id: null, name: '', unit: 'mg', dose_min_per_kg: null, dose_max_per_kg: null,
  species: null, notes: null, active: true, is_medicine: false, search_terms: null };

describe('candidates of the selected pathologies', () => {
  it('orders by pathologies served, then principal, then name', () => {
    const rows = keyRows([
      { ...base, id: 'a', name: 'Alfa' },
      { ...base, id: 'b', name: 'Beta' },
      { ...base, id: 'c', name: 'Gama' },
      { ...base, id: 'd', name: 'Delta', species: 'gato' },
    ]);
    const links = [
      { pathology_id: 'p1', nutraceutical_id: 'a' },
      { pathology_id: 'p1', nutraceutical_id: 'b' },
      { pathology_id: 'p1', nutraceutical_id: 'c' },
      { pathology_id: 'p2', nutraceutical_id: 'c' },
      { pathology_id: 'p1', nutraceutical_id: 'd' },
    ];
    expect(candidates(rows, links, ['p1', 'p2'], new Set(['b']), 'cao').map((c) => c.row.id)).toEqual(['c', 'b', 'a']);
  });
});

describe('rights', () => {
  const vet = { clinic: { clinicId: 'c1', role: 'veterinario' as const, clinicName: 'C' }, foodEditor: false, contentReviewer: true };
  it.each([
    ['own clinic row', mayChangeNutraceutical(vet, { clinic_id: 'c1' }), true],
    ['base row, not an editor', mayChangeNutraceutical(vet, { clinic_id: null }), false],
    ['base pathology, content reviewer', managesPathology(vet, { clinic_id: null }), true],
    ['other clinic pathology', managesPathology(vet, { clinic_id: 'c2' }), false],
  ])('%s', (_name, got, expected) => expect(got).toBe(expected));
});

describe('pathologies of the user\'s specialties first', () => {
  const names = ['Artrose', 'Doença renal crônica', 'Dermatite atópica', 'Cálculos urinários', 'Hepatopatia'].map((name) => ({ name }));
  it.each([
    ['no specialty keeps the order', [], ['Artrose', 'Doença renal crônica', 'Dermatite atópica', 'Cálculos urinários', 'Hepatopatia']],
    ['renal and liver first, each part in order', ['renal', 'figado'], ['Doença renal crônica', 'Hepatopatia', 'Artrose', 'Dermatite atópica', 'Cálculos urinários']],
    ['urinary matches word beginnings only', ['urinario'], ['Cálculos urinários', 'Artrose', 'Doença renal crônica', 'Dermatite atópica', 'Hepatopatia']],
  ] as const)('%s', (_, codes, expected) => {
    expect(specialtyFirst(names, codes).map((row) => row.name)).toEqual(expected);
  });
});
