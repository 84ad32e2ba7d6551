import { describe, expect, test } from 'vitest';
import { breedHint, conditionOffered, emptyForm, patientRow, validateForm, type BreedHintRow, type FormChecks, type PatientFormState } from './patientForm';

// The engine's plausibility rule, enough for the form's checks.
const checks = (extra: Partial<FormChecks> = {}): FormChecks => ({
  plausibleWeight: (species, kg) => (kg > (species === 'gato' ? 20 : 120) ? { max: species === 'gato' ? 20 : 120, asGramsKg: null } : null),
  restrictions: [],
  latest: null,
  now: new Date(2026, 2, 10),
  ...extra,
});

const valid: PatientFormState = { ...emptyForm, name: 'Nina', species: 'gato' };
const errorsOf = (patch: Partial<PatientFormState>, extra?: Partial<FormChecks>) => validateForm({ ...valid, ...patch }, checks(extra));

describe('validation', () => {
  test('a complete minimal form passes', () => expect(errorsOf({})).toEqual({}));

  test.each<[string, Partial<PatientFormState>, string, string]>([
    ['empty name', { name: '  ' }, 'name', 'Informe o nome do paciente.'],
    ['no species', { species: '' }, 'species', 'Escolha cão ou gato.'],
    ['birth in the future', { birthText: '2027' }, 'birthText', 'Não entendi. Use 10/05/2018, 05/2018, 2018 ou a idade (8 anos e 4 meses). Não pode ser no futuro.'],
    ['birth over 40 years back', { birthText: '01/01/1980' }, 'birthText', 'Não entendi. Use 10/05/2018, 05/2018, 2018 ou a idade (8 anos e 4 meses). Não pode ser no futuro.'],
    ['weight not a number', { weightText: 'abc' }, 'weightText', 'Peso inválido.'],
    ['weight zero', { weightText: '0' }, 'weightText', 'Peso inválido.'],
    ['cat weight in grams', { weightText: '4300' }, 'weightText', 'Peso em kg, com vírgula (ex.: 4,3). 4.300 kg não é possível.'],
    ['ideal not a number', { idealText: 'x' }, 'idealText', 'Peso inválido.'],
    ['score 10', { scoreText: '10' }, 'scoreText', 'De 1 a 9.'],
    ['score 0', { scoreText: '0' }, 'scoreText', 'De 1 a 9.'],
    [
      'puppy adult weight not above the current weight',
      { lifeStage: 'filhote', weightText: '3', idealText: '3' },
      'idealText',
      'O peso adulto esperado (3 kg) precisa ser maior que o peso atual (3 kg). Se não souber, marque "Não sei o peso adulto".',
    ],
    ['obese without ideal weight', { condition: 'obeso' }, 'idealText', 'Para obesos, o cálculo usa o peso ideal.'],
    ['lactating male', { condition: 'lactante', sex: 'macho' }, 'condition', 'Gestante e lactante só para fêmeas.'],
    ['pregnant male puppy: the puppy rule wins', { condition: 'gestante', sex: 'macho', lifeStage: 'filhote', unknownAdult: true }, 'condition', 'Gestante e lactante só para adultas.'],
    ['pregnancy week 11', { condition: 'gestante', sex: 'femea', pregnantWeek: '11' }, 'pregnantWeek', 'De 1 a 10.'],
    ['lactation week 0', { condition: 'lactante', sex: 'femea', lactationWeek: '0' }, 'lactationWeek', 'De 1 a 10.'],
    ['litter of three digits', { condition: 'lactante', sex: 'femea', litterSize: '100' }, 'litterSize', 'Número inteiro.'],
    ['new tutor without a name', { tutorChoice: 'novo' }, 'tutorName', 'Informe o nome do tutor.'],
    ['new tutor e-mail without a dotted domain', { tutorChoice: 'novo', tutorName: 'Ana', tutorEmail: 'ana@clinica' }, 'tutorEmail', 'E-mail inválido.'],
  ])('%s', (_, patch, field, message) => {
    expect(errorsOf(patch)).toEqual({ [field]: [message] });
  });

  test('more than 40 restrictions', () => {
    expect(errorsOf({}, { restrictions: Array.from({ length: 41 }, (_, index) => `r${index}`) })).toEqual({ restrictionsText: ['No máximo 40 restrições.'] });
  });

  test('editing a puppy compares the adult weight with the latest weight; "Não sei" skips it', () => {
    const latest = { latest: { weight_kg: 5, body_score: null } };
    expect(errorsOf({ lifeStage: 'filhote', idealText: '4,5' }, latest).idealText).toHaveLength(1);
    expect(errorsOf({ lifeStage: 'filhote', idealText: '4,5', unknownAdult: true }, latest)).toEqual({});
  });
});

describe('the row written', () => {
  const context = {
    clinicId: 'c', tutorId: 't', breed: { size: 'media' as const }, restrictions: ['Frango', 'trigo'], speciesDiseases: new Set(['drc']),
    storedActivityFactor: 93.7, now: new Date(2026, 2, 10),
  };

  test('conditions keep only their own fields; the stored activity factor goes back unchanged for adults', () => {
    const row = patientRow(
      { ...valid, name: ' Nina ', condition: 'gestante', pregnantWeek: '5', lactationWeek: '3', litterSize: '4', diseases: ['drc', 'dermatite_cao'], birthText: '05/2018', idealText: '4,25' },
      context,
    );
    expect(row).toMatchObject({
      name: 'Nina', pregnant_week: 5, lactation_week: null, litter_size: null, diseases: ['drc'], birth_date: '2018-05-15',
      breed_size: 'media', ideal_weight_kg: 4.25, activity_factor: 93.7, food_restrictions: ['Frango', 'trigo'], microchip: null,
    });
  });

  test('a puppy writes no activity factor, and no ideal weight with "Não sei"', () => {
    const row = patientRow({ ...valid, lifeStage: 'filhote', unknownAdult: true, idealText: '9' }, context);
    expect(row).toMatchObject({ activity_factor: null, ideal_weight_kg: null });
  });
});

describe('the form offers', () => {
  test.each([
    ['gestante', { sex: 'macho', lifeStage: 'adulto', condition: '' }, false],
    ['lactante', { sex: 'femea', lifeStage: 'filhote', condition: '' }, false],
    ['lactante', { sex: 'femea', lifeStage: 'adulto', condition: '' }, true],
    ['obeso', { sex: 'macho', lifeStage: 'filhote', condition: '' }, true],
  ] as const)('%s for %j → %s', (code, state, offered) => expect(conditionOffered(code, state)).toBe(offered));

  const breed = (patch: Partial<BreedHintRow>): BreedHintRow => ({
    adult_weight_female_kg: null, adult_weight_male_kg: null, adult_weight_male_min_kg: null, adult_weight_male_max_kg: null,
    adult_weight_female_min_kg: null, adult_weight_female_max_kg: null, weight_source: null, weight_review_status: 'publicado', ...patch,
  });
  test.each([
    [breed({ adult_weight_male_min_kg: 20, adult_weight_male_max_kg: 30, adult_weight_female_min_kg: 20, adult_weight_female_max_kg: 30 }), 'Peso adulto da raça: 20 a 30 kg'],
    [breed({ adult_weight_male_min_kg: 30, adult_weight_male_max_kg: 30, weight_review_status: 'ajuste' }), 'Peso adulto da raça: macho 30 kg · fêmea — (a validar)'],
    [breed({ adult_weight_female_kg: 4, adult_weight_male_kg: 5.5, weight_source: 'FCI' }), 'Peso adulto de referência: fêmea 4 kg · macho 5,5 kg · Fonte: FCI'],
    [breed({ adult_weight_female_kg: 4, weight_review_status: 'recusado' }), ''],
    [breed({}), ''],
  ])('breed hint %#', (row, hint) => expect(breedHint(row)).toBe(hint));
});
