// The patient form's rules that need no screen: validation, the row to write, the breed hint.
import type { BreedsRow, PatientsRow } from '../backend/generated';
import type { ImplausibleWeight } from '../engine';
import { translate as t } from '../i18n';
import { formatNumber, normalizeForSearch, parseBirthInput, parseDecimal } from '../ui/format';

export type Species = 'cao' | 'gato';

export interface PatientFormState {
  name: string;
  microchip: string;
  species: '' | Species;
  sex: '' | 'femea' | 'macho';
  birthText: string;
  lifeStage: 'adulto' | 'filhote';
  breedId: string;
  breedSize: '' | NonNullable<PatientsRow['breed_size']>;
  condition: '' | NonNullable<PatientsRow['condition']>;
  pregnantWeek: string;
  lactationWeek: string;
  litterSize: string;
  weightText: string;
  scoreText: string;
  idealText: string;
  /** Puppy only: "Não sei o peso adulto". */
  unknownAdult: boolean;
  /** '' no tutor, 'novo' a new one, else a tutor id. */
  tutorChoice: string;
  tutorName: string;
  tutorPhone: string;
  tutorEmail: string;
  diseases: readonly string[];
  restrictionsText: string;
  notes: string;
}

export const newTutorChoice = 'novo';

export const emptyForm: PatientFormState = {
  name: '', microchip: '', species: '', sex: '', birthText: '', lifeStage: 'adulto', breedId: '', breedSize: '', condition: '',
  pregnantWeek: '', lactationWeek: '', litterSize: '', weightText: '', scoreText: '', idealText: '', unknownAdult: false,
  tutorChoice: '', tutorName: '', tutorPhone: '', tutorEmail: '', diseases: [], restrictionsText: '', notes: '',
};

export type FormField =
  | 'name' | 'species' | 'birthText' | 'weightText' | 'scoreText' | 'idealText' | 'condition' | 'pregnantWeek' | 'lactationWeek'
  | 'litterSize' | 'tutorName' | 'tutorEmail' | 'restrictionsText';

export type FormErrors = Partial<Record<FormField, string[]>>;

export type PatientEditRow = Pick<
  PatientsRow,
  | 'id' | 'clinic_id' | 'tutor_id' | 'name' | 'species' | 'sex' | 'birth_date' | 'breed_id' | 'breed_size' | 'life_stage' | 'condition'
  | 'pregnant_week' | 'lactation_week' | 'litter_size' | 'ideal_weight_kg' | 'activity_factor' | 'notes' | 'microchip'
  | 'food_restrictions' | 'diseases' | 'active'
>;

export interface LatestWeight {
  weight_kg: number;
  body_score: number | null;
}

/** The form as it opens for an existing patient. */
export function formFromPatient(row: PatientEditRow): PatientFormState {
  const list = (value: unknown) => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : []);
  const puppy = row.life_stage === 'filhote';
  return {
    ...emptyForm,
    name: row.name,
    microchip: row.microchip ?? '',
    species: row.species,
    sex: row.sex ?? '',
    birthText: row.birth_date ? formatIsoAsTyped(row.birth_date) : '',
    lifeStage: row.life_stage,
    breedId: row.breed_id ?? '',
    breedSize: row.breed_size ?? '',
    condition: row.condition ?? '',
    pregnantWeek: row.pregnant_week?.toString() ?? '',
    lactationWeek: row.lactation_week?.toString() ?? '',
    litterSize: row.litter_size?.toString() ?? '',
    idealText: row.ideal_weight_kg === null ? '' : formatNumber(row.ideal_weight_kg, 2),
    unknownAdult: puppy && row.ideal_weight_kg === null,
    tutorChoice: row.tutor_id ?? '',
    diseases: list(row.diseases),
    restrictionsText: list(row.food_restrictions).join(', '),
    notes: row.notes ?? '',
  };
}

function formatIsoAsTyped(iso: string): string {
  const [year, month, day] = iso.split('-');
  return `${day}/${month}/${year}`;
}

/** What validation asks of the engine. */
export interface FormChecks {
  plausibleWeight(species: Species, weightKg: number): ImplausibleWeight | null;
  /** The restriction list as it will be stored. */
  restrictions: readonly string[];
  /** Editing: the latest recorded weight. */
  latest: LatestWeight | null;
  now?: Date;
}

const emailShape = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function isPuppy(state: Pick<PatientFormState, 'lifeStage'>): boolean {
  return state.lifeStage === 'filhote';
}

/** The ideal weight field is off for a puppy whose adult weight is unknown. */
export function idealTyped(state: PatientFormState): boolean {
  return !(isPuppy(state) && state.unknownAdult) && state.idealText.trim() !== '';
}

/** The weight the suggestions and the adult-weight check compare with: typed, else the latest. */
export function referenceWeight(state: PatientFormState, latest: LatestWeight | null): number | null {
  const typed = parseDecimal(state.weightText);
  if (state.weightText.trim() !== '') return typed !== null && typed > 0 ? typed : null;
  return latest?.weight_kg ?? null;
}

/** Every message per field; nothing is saved while any remains. */
export function validateForm(state: PatientFormState, checks: FormChecks): FormErrors {
  const errors: FormErrors = {};
  const add = (field: FormField, message: string) => (errors[field] ??= []).push(message);

  if (checks.restrictions.length > 40) add('restrictionsText', t('No máximo 40 restrições.'));
  if (state.name.trim() === '') add('name', t('Informe o nome do paciente.'));
  if (!state.species) add('species', t('Escolha cão ou gato.'));
  if (state.birthText.trim() !== '' && !parseBirthInput(state.birthText, checks.now)) {
    add('birthText', t('Não entendi. Use 10/05/2018, 05/2018, 2018 ou a idade (8 anos e 4 meses). Não pode ser no futuro.'));
  }

  const weighed = (field: 'weightText' | 'idealText', typed: boolean): number | null => {
    if (!typed) return null;
    const value = parseDecimal(state[field]);
    if (value === null || value <= 0) {
      add(field, t('Peso inválido.'));
      return null;
    }
    if (state.species && checks.plausibleWeight(state.species, value)) {
      add(field, t('Peso em kg, com vírgula (ex.: 4,3). {w} kg não é possível.', { w: formatNumber(value, 3) }));
      return null;
    }
    return value;
  };
  weighed('weightText', state.weightText.trim() !== '');
  const ideal = weighed('idealText', idealTyped(state));

  if (state.scoreText.trim() !== '' && !/^[1-9]$/.test(state.scoreText.trim())) add('scoreText', t('De 1 a 9.'));

  const reference = referenceWeight(state, checks.latest);
  if (isPuppy(state) && !state.unknownAdult && ideal !== null && reference !== null && ideal <= reference) {
    add(
      'idealText',
      t('O peso adulto esperado ({a} kg) precisa ser maior que o peso atual ({c} kg). Se não souber, marque "Não sei o peso adulto".', {
        a: formatNumber(ideal, 2),
        c: formatNumber(reference, 2),
      }),
    );
  }
  if (state.condition === 'obeso' && !idealTyped(state)) add('idealText', t('Para obesos, o cálculo usa o peso ideal.'));
  if (state.condition === 'gestante' || state.condition === 'lactante') {
    if (isPuppy(state)) add('condition', t('Gestante e lactante só para adultas.'));
    else if (state.sex === 'macho') add('condition', t('Gestante e lactante só para fêmeas.'));
  }

  const week = (field: 'pregnantWeek' | 'lactationWeek') => {
    const text = state[field].trim();
    if (text !== '' && !(/^\d{1,2}$/.test(text) && Number(text) >= 1 && Number(text) <= 10)) add(field, t('De 1 a 10.'));
  };
  if (state.condition === 'gestante') week('pregnantWeek');
  if (state.condition === 'lactante') {
    week('lactationWeek');
    if (state.litterSize.trim() !== '' && !/^\d{1,2}$/.test(state.litterSize.trim())) add('litterSize', t('Número inteiro.'));
  }

  if (state.tutorChoice === newTutorChoice) {
    if (state.tutorName.trim() === '') add('tutorName', t('Informe o nome do tutor.'));
    if (state.tutorEmail.trim() !== '' && !emailShape.test(state.tutorEmail.trim())) add('tutorEmail', t('E-mail inválido.'));
  }
  return errors;
}

export function hasErrors(errors: FormErrors): boolean {
  return Object.values(errors).some((messages) => messages && messages.length > 0);
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());
const integerOrNull = (text: string) => (text.trim() === '' ? null : Number.parseInt(text.trim(), 10));

export interface RowContext {
  clinicId: string;
  tutorId: string | null;
  breed: Pick<BreedsRow, 'size'> | null;
  restrictions: readonly string[];
  /** The pathology codes of the chosen species. */
  speciesDiseases: ReadonlySet<string>;
  /** Editing: the stored factor, written back as it was. */
  storedActivityFactor: number | null;
  now?: Date;
}

export type PatientWrite = Omit<PatientEditRow, 'id' | 'active'>;

/** The row the form writes, from a state that passed validation. */
export function patientRow(state: PatientFormState, context: RowContext): PatientWrite {
  const puppy = isPuppy(state);
  const condition = state.condition || null;
  return {
    clinic_id: context.clinicId,
    tutor_id: context.tutorId,
    name: state.name.trim(),
    species: state.species as Species,
    sex: state.sex || null,
    birth_date: parseBirthInput(state.birthText, context.now)?.iso ?? null,
    life_stage: state.lifeStage,
    breed_id: state.breedId || null,
    breed_size: state.breedSize || context.breed?.size || null,
    condition,
    pregnant_week: condition === 'gestante' ? integerOrNull(state.pregnantWeek) : null,
    lactation_week: condition === 'lactante' ? integerOrNull(state.lactationWeek) : null,
    litter_size: condition === 'lactante' ? integerOrNull(state.litterSize) : null,
    ideal_weight_kg: puppy && state.unknownAdult ? null : parseDecimal(state.idealText),
    activity_factor: state.lifeStage === 'adulto' ? context.storedActivityFactor : null,
    notes: orNull(state.notes),
    microchip: orNull(state.microchip),
    food_restrictions: [...context.restrictions],
    diseases: state.diseases.filter((code) => context.speciesDiseases.has(code)),
  };
}

export type BreedHintRow = Pick<
  BreedsRow,
  | 'adult_weight_female_kg' | 'adult_weight_male_kg' | 'adult_weight_male_min_kg' | 'adult_weight_male_max_kg' | 'adult_weight_female_min_kg'
  | 'adult_weight_female_max_kg' | 'weight_source' | 'weight_review_status'
>;

function range(min: number | null, max: number | null): string | null {
  if (min === null || max === null) return null;
  return min === max ? `${formatNumber(min, 2)} kg` : `${formatNumber(min, 2)} a ${formatNumber(max, 2)} kg`;
}

/** The reference weights of the chosen breed, under "Raça"; empty when there is nothing to say. */
export function breedHint(breed: BreedHintRow | null): string {
  if (!breed || breed.weight_review_status === 'recusado') return '';
  const male = range(breed.adult_weight_male_min_kg, breed.adult_weight_male_max_kg);
  const female = range(breed.adult_weight_female_min_kg, breed.adult_weight_female_max_kg);
  let text: string;
  if (male || female) {
    text =
      male === female
        ? t('Peso adulto da raça: {r}', { r: male })
        : t('Peso adulto da raça: macho {m} · fêmea {f}', { m: male ?? '—', f: female ?? '—' });
  } else if (breed.adult_weight_female_kg !== null || breed.adult_weight_male_kg !== null) {
    text = t('Peso adulto de referência: fêmea {f} kg · macho {m} kg', {
      f: formatNumber(breed.adult_weight_female_kg, 2),
      m: formatNumber(breed.adult_weight_male_kg, 2),
    });
  } else {
    return '';
  }
  if (breed.weight_review_status !== 'publicado') text += t(' (a validar)');
  if (breed.weight_source?.trim()) text += ` · ${t('Fonte:')} ${breed.weight_source.trim()}`;
  return text;
}

/** The birth field's hint line: the date read and the age, or how to type it. */
export function birthHintParts(text: string, now?: Date): { date: string; approximate: boolean; iso: string } | null {
  const parsed = parseBirthInput(text, now);
  if (!parsed) return null;
  const [year, month, day] = parsed.iso.split('-');
  return { date: `${day}/${month}/${year}`, approximate: parsed.approximate, iso: parsed.iso };
}

/** Conditions a male or a puppy cannot have leave the list (the chosen one stays shown). */
export function conditionOffered(code: string, state: Pick<PatientFormState, 'sex' | 'lifeStage' | 'condition'>): boolean {
  if (code !== 'gestante' && code !== 'lactante') return true;
  if (state.sex !== 'macho' && state.lifeStage !== 'filhote') return true;
  return state.condition === code;
}

export { normalizeForSearch };
