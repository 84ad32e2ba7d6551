import { describe, expect, test } from 'vitest';
import { specialties } from './labels';
import { activityMap, indexRows, matchesSpecialty, readOrder, specialtyCounts, visibleRows, type ListFilters, type PatientListRow } from './patientList';

const today = '2026-03-10';

function patient(id: string, name: string, extra: Partial<PatientListRow> = {}): PatientListRow {
  return {
    id, clinic_id: 'c1', tutor_id: null, name, species: 'cao', sex: null, birth_date: null, condition: null, active: true,
    life_stage: 'adulto', diseases: [], next_return_on: null, tutorName: '', breedName: '', ...extra,
  };
}

const rows = [
  patient('1', 'Nina', { tutorName: 'João Silva', breedName: 'Poodle' }),
  patient('2', 'Nino', { tutorName: 'Maria', breedName: 'Siamês', species: 'gato' }),
  patient('3', 'Bóris', { tutorName: 'João Pé', breedName: 'Boxer' }),
  patient('4', 'Ágata', { tutorName: 'Ana', species: 'gato' }),
];
const indexed = indexRows(rows);
const groups = new Map([['drc', 'Doença renal (DRC)'], ['epilepsia', 'Neurologia'], ['diabetes', 'Endocrinopatias']]);
const base: ListFilters = { query: '', species: '', specialty: null, order: 'nome' };
const ids = (filters: Partial<ListFilters>, activity = new Map()) =>
  visibleRows(indexed, { ...base, ...filters }, activity, groups, today).map((row) => row.id);

describe('search and filters', () => {
  test.each([
    ['Nina João', ['1']],
    ['  joao  ', ['1', '3']],
    ['SIAMES', ['2']],
    ['agata', ['4']],
    ['boris boxer pe', ['3']],
    ['nin', ['1', '2']],
    ['nina maria', []],
  ])('"%s" → %j', (query, expected) => expect(ids({ query })).toEqual(expected));

  test('species and search combine', () => {
    expect(ids({ species: 'gato' })).toEqual(['2', '4']);
    expect(ids({ species: 'cao', query: 'nin' })).toEqual(['1']);
  });
});

describe('order', () => {
  test.each([
    [null, 'recentes'], ['nome', 'nome'], ['recentes', 'recentes'], ['outra', 'recentes'], ['', 'recentes'],
  ])('stored %j reads as %s', (stored, expected) => expect(readOrder(stored)).toBe(expected));

  test('recent first, ties by Portuguese name, no activity last', () => {
    const activity = activityMap([
      { patient_id: '3', last_at: '2026-03-01T10:00:00+00:00', kind: 'peso' },
      { patient_id: '2', last_at: '2026-03-05T10:00:00+00:00', kind: 'cardapio' },
      { patient_id: '4', last_at: '2026-03-01T10:00:00+00:00', kind: 'receita' },
      { patient_id: '3', last_at: '2026-01-01T10:00:00+00:00', kind: 'cadastro' },
    ]);
    expect(activity.get('3')?.kind).toBe('peso');
    expect(ids({ order: 'recentes' }, activity)).toEqual(['2', '4', '3', '1']);
  });

  test.each([
    ['an empty map', []],
    ['an error answer', { message: 'x' }],
    ['null', null],
  ])('recentes with %s keeps the server order', (_, answer) => {
    expect(ids({ order: 'recentes' }, activityMap(answer))).toEqual(['1', '2', '3', '4']);
  });

  test('name order ignores the activity', () => {
    const activity = activityMap([{ patient_id: '4', last_at: '2026-03-05T10:00:00Z', kind: 'peso' }]);
    expect(ids({ order: 'nome' }, activity)).toEqual(['1', '2', '3', '4']);
  });
});

describe('specialties', () => {
  const specialty = (code: string) => specialties.find((entry) => entry.code === code)!;
  test.each([
    ['felinos', { species: 'gato' as const }, true],
    ['felinos', {}, false],
    ['filhotes', { life_stage: 'filhote' as const }, true],
    ['filhotes', { condition: 'lactante' }, true],
    ['filhotes', { condition: 'castrado' }, false],
    ['obesidade', { condition: 'obeso' }, true],
    ['obesidade', { diseases: ['diabetes'] }, true],
    ['endocrino', { condition: 'obeso' }, false],
    // 8 years of 365.25 days: 2,922 days before today.
    ['idosos', { birth_date: '2018-03-10' }, true],
    ['idosos', { birth_date: '2018-03-11' }, false],
    ['idosos', { diseases: ['epilepsia'] }, true],
    ['renal', { diseases: ['drc'] }, true],
    ['renal', { diseases: ['desconhecida'] }, false],
    ['esporte', { diseases: ['drc'] }, false],
  ])('%s with %j → %s', (code, extra, expected) => {
    expect(matchesSpecialty(patient('x', 'X', extra), specialty(code), groups, today)).toBe(expected);
  });

  test('counts and overdue returns', () => {
    const list = [
      patient('a', 'A', { diseases: ['drc'], next_return_on: '2026-03-09' }),
      patient('b', 'B', { diseases: ['drc'], next_return_on: '2026-03-10' }),
      patient('c', 'C', { species: 'gato' }),
    ];
    expect(specialtyCounts(list, [specialty('renal'), specialty('felinos')], groups, today).map(({ count, overdue }) => [count, overdue])).toEqual([
      [2, 1],
      [1, 0],
    ]);
  });

  test('the specialty filter combines with the search', () => {
    const list = indexRows([patient('a', 'Rex', { diseases: ['drc'] }), patient('b', 'Rex', {}), patient('c', 'Bob', { diseases: ['drc'] })]);
    expect(visibleRows(list, { ...base, query: 'rex', specialty: specialty('renal') }, new Map(), groups, today).map((row) => row.id)).toEqual(['a']);
  });
});
