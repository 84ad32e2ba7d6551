import { describe, expect, it } from 'vitest';
import { keyRows, medicationClass, medicationClasses, mergeSpecies, safeLessonUrl, searchCatalog, type CatalogRow } from './catalog';

function row(id: string, name: string, extra: Partial<CatalogRow> = {}): CatalogRow {
  return { id, clinic_id: null, name, unit: 'mg', dose_min_per_kg: null, dose_max_per_kg: null, species: null,
    notes: null, active: true, is_medicine: false, search_terms: null, ...extra };
}

describe('catalog search', () => {
  const rows = keyRows([
    row('1', 'Óleo de peixe', { search_terms: 'ômega 3 EPA' }),
    row('2', 'Ômega 3', { clinic_id: 'c1' }),
    row('3', 'Ômega 3'),
    row('4', 'Taurina', { species: 'gato', notes: 'antioxidante' }),
    row('5', 'Complexo com ômega', { species: 'cao' }),
  ]);

  it.each([
    ['omega', null, ['2', '3', '5', '1']],
    ['3 omega', null, ['2', '3', '1']],
    ['antioxidante', 'cao', []],
    ['', 'gato', ['1', '2', '3', '4']],
  ] as const)('%s for %s', (query, species, ids) => {
    expect(searchCatalog(rows, { query, species }).map((r) => r.id)).toEqual(ids);
  });

  it('puts clinic rows before base rows of the same name and filters clinic only', () => {
    expect(rows.filter((r) => r.name === 'Ômega 3').map((r) => r.clinic_id)).toEqual(['c1', null]);
    expect(searchCatalog(rows, { query: '', species: null, onlyClinic: true }).map((r) => r.id)).toEqual(['2']);
  });
});

describe('species merge', () => {
  it('joins a dog and a cat row of one owner and name, keeps two dog rows apart', () => {
    const entries = mergeSpecies([
      row('a', 'Ômega 3', { species: 'cao' }),
      row('b', ' ômega 3 ', { species: 'gato' }),
      row('c', 'Taurina', { species: 'cao' }),
      row('d', 'Taurina', { species: 'cao' }),
      row('e', 'Ômega 3', { species: 'cao', clinic_id: 'c1' }),
    ]);
    expect(entries.map((entry) => entry.rows.map((r) => r.id))).toEqual([['a', 'b'], ['c'], ['d'], ['e']]);
  });
});

describe('medication class', () => {
  it.each([
    ['Medicamento (anticonvulsivante) manipulado', 'anticonvulsivante'],
    ['Medicamento veterinário comercial (anti-inflamatório). Princípio ativo: x', 'anti-inflamatório'],
    ['Medicamento sem classe', null],
    ['Suplemento (vitamina)', null],
    [null, null],
  ])('%s', (notes, expected) => {
    expect(medicationClass(notes)).toBe(expected);
  });

  it('lists distinct classes sorted', () => {
    expect(medicationClasses([{ notes: 'Medicamento (b)' }, { notes: 'Medicamento (a)' }, { notes: 'Medicamento (b)' }])).toEqual(['a', 'b']);
  });

  it('opens only https lesson links', () => {
    expect(safeLessonUrl('https://aula.test/1')).toBe('https://aula.test/1');
    expect(safeLessonUrl('http://aula.test/1')).toBeNull();
    expect(safeLessonUrl('javascript:alert(1)')).toBeNull();
  });
});
