// The patients area's only door to the backend.
import { backend } from '../backend/client';
import { readAllPages } from '../backend/pages';
import { rpc } from '../backend/rpc';
import { breedDisplayName, breedSelect, translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';
import type { BreedsRow } from '../backend/generated';
import type { LatestWeight, PatientEditRow } from './patientForm';
import { activityMap, type ActivityMap, type PatientListRow } from './patientList';
import type { PatientWrites } from './savePatient';

const listColumns = 'id, clinic_id, tutor_id, name, species, sex, birth_date, condition, active, life_stage, diseases, next_return_on';

type ListAnswerRow = Omit<PatientListRow, 'tutorName' | 'breedName'> & {
  tutors: { full_name: string | null } | null;
  breeds: { name: string | null; name_es?: string | null } | null;
};

const listRow = ({ tutors, breeds, ...row }: ListAnswerRow): PatientListRow => ({
  ...row,
  tutorName: tutors?.full_name ?? '',
  breedName: breedDisplayName(breeds),
});

/**
 * The clinic's active patients, or its archived ones, with the tutor's and the breed's names;
 * `partial` gets the rows read so far while a long list is still loading.
 */
export async function patientList(
  clinicId: string,
  archived: boolean,
  partial?: (rows: PatientListRow[]) => void,
): Promise<BackendAnswer<PatientListRow[]>> {
  const { rows, error } = await readAllPages<ListAnswerRow>((from, to) =>
    backend()
      .from('patients')
      .select(`${listColumns}, tutors(full_name), ${breedSelect()}`)
      .eq('clinic_id', clinicId)
      .eq('active', !archived)
      .order('name')
      .order('id')
      .range(from, to)
      .returns<ListAnswerRow[]>(),
    undefined,
    partial && ((soFar) => partial(soFar.map(listRow))),
  );
  if (error) return { data: null, error };
  return { data: rows.map(listRow), error: null };
}

/** Last activity per patient; a failure only costs the "recent" order, so it reads as no activity. */
export async function lastActivity(clinicId: string): Promise<BackendAnswer<ActivityMap>> {
  try {
    const { data, error } = await rpc('patient_last_activity', { p_clinic: clinicId });
    return { data: activityMap(error ? null : data), error: null };
  } catch {
    return { data: new Map(), error: null };
  }
}

/** The signed-in user's specialty codes (none when the profile cannot be read). */
export async function ownSpecialtyCodes(userId: string): Promise<BackendAnswer<unknown>> {
  const { data } = await backend().from('profiles').select('specialties').eq('user_id', userId).maybeSingle<{ specialties: unknown }>();
  return { data: data?.specialties ?? [], error: null };
}

interface PatientFiles {
  exams: string[];
  photos: string[];
}

async function patientFiles(clinicId: string, patientId: string): Promise<PatientFiles> {
  const [exams, patient, anamneses] = await Promise.all([
    backend().from('exams').select('file_path').eq('clinic_id', clinicId).eq('patient_id', patientId),
    backend().from('patients').select('photo_path').eq('clinic_id', clinicId).eq('id', patientId),
    backend().from('anamneses').select('photo_path').eq('clinic_id', clinicId).eq('patient_id', patientId),
  ]);
  const failure = exams.error ?? patient.error ?? anamneses.error;
  if (failure) throw failure;
  const paths = (rows: unknown, column: string) =>
    ((rows ?? []) as Record<string, unknown>[]).map((row) => row[column]).filter((path): path is string => typeof path === 'string' && path !== '');
  return { exams: paths(exams.data, 'file_path'), photos: [...paths(patient.data, 'photo_path'), ...paths(anamneses.data, 'photo_path')] };
}

/**
 * Deletes the patient (the server removes its records with it) and then its files. Answers false
 * when the server deleted nothing: the user may not change this clinic's patients.
 */
export async function deletePatient(clinicId: string, patientId: string): Promise<boolean> {
  const files = await patientFiles(clinicId, patientId);
  const { data, error } = await backend().from('patients').delete().eq('id', patientId).eq('clinic_id', clinicId).select('id');
  if (error) throw error;
  if (!data || data.length === 0) return false;
  // The rows are gone; a file left behind costs space, not correctness.
  if (files.exams.length > 0) await backend().storage.from('exames').remove(files.exams).catch(() => undefined);
  if (files.photos.length > 0) await backend().storage.from('fotos').remove(files.photos).catch(() => undefined);
  return true;
}

// ---- Patient form

export const standardColumns =
  'id, clinic_id, tutor_id, name, species, sex, birth_date, breed_id, breed_size, life_stage, condition, pregnant_week, lactation_week, litter_size, ideal_weight_kg, activity_factor, notes, microchip, food_restrictions, diseases, active';

export interface TutorOption {
  id: string;
  full_name: string;
}

/** The clinic's active tutors, by name. */
export async function activeTutors(clinicId: string): Promise<BackendAnswer<TutorOption[]>> {
  const { rows, error } = await readAllPages<TutorOption>((from, to) =>
    backend().from('tutors').select('id, full_name').eq('clinic_id', clinicId).eq('active', true).order('full_name').order('id').range(from, to),
  );
  return error ? { data: null, error } : { data: rows, error: null };
}

export type BreedRow = Pick<
  BreedsRow,
  | 'id' | 'name' | 'name_es' | 'species' | 'size' | 'adult_weight_female_kg' | 'adult_weight_male_kg' | 'adult_weight_male_min_kg'
  | 'adult_weight_male_max_kg' | 'adult_weight_female_min_kg' | 'adult_weight_female_max_kg' | 'weight_source' | 'weight_review_status' | 'active'
>;

const breedColumns =
  'id, name, name_es, species, size, adult_weight_female_kg, adult_weight_male_kg, adult_weight_male_min_kg, adult_weight_male_max_kg, adult_weight_female_min_kg, adult_weight_female_max_kg, weight_source, weight_review_status, active';

const localeCollator = new Intl.Collator(undefined);

/** Every breed the clinic can choose, sorted by the shown name in the user's locale. */
export async function allBreeds(): Promise<BackendAnswer<BreedRow[]>> {
  const { rows, error } = await readAllPages<BreedRow>((from, to) => backend().from('breeds').select(breedColumns).order('name').order('id').range(from, to));
  if (error) return { data: null, error };
  const named = rows.map((row) => ({ ...row, name: breedDisplayName(row) }));
  return { data: named.sort((a, b) => localeCollator.compare(a.name, b.name)), error: null };
}

export interface PatientForEdit {
  patient: PatientEditRow | null;
  latest: LatestWeight | null;
}

/** The patient row and its latest weight; a patient not returned for this clinic is null. */
export async function patientForEdit(clinicId: string, patientId: string): Promise<BackendAnswer<PatientForEdit>> {
  const [patient, weight] = await Promise.all([
    backend().from('patients').select(standardColumns).eq('clinic_id', clinicId).eq('id', patientId).maybeSingle<PatientEditRow>(),
    latestWeights<LatestWeight & { patient_id: string }>(clinicId, patientId, 'weight_kg, body_score, patient_id', 1),
  ]);
  const error = patient.error ?? weight.error;
  if (error) return { data: null, error };
  const latest = (weight.data ?? []).find((row) => row.patient_id === patientId) ?? null;
  return { data: { patient: patient.data, latest }, error: null };
}

/** A write the server accepted but applied to no row: the user may not change it. */
export class NoPermissionError extends Error {}

function requireRows(answer: { data: unknown[] | null; error: unknown }): void {
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new NoPermissionError(t('Não foi possível salvar: você não tem permissão.'));
}

export const patientWrites: PatientWrites = {
  async insertTutor(clinicId, id, tutor) {
    requireRows(await backend().from('tutors').insert({ id, clinic_id: clinicId, ...tutor }).select('id'));
  },
  async insertPatient(id, row) {
    requireRows(await backend().from('patients').insert({ id, ...row }).select('id'));
  },
  async updatePatient(id, row) {
    requireRows(await backend().from('patients').update(row).eq('id', id).eq('clinic_id', row.clinic_id).select('id'));
  },
  async insertWeight(clinicId, id, patientId, weight) {
    requireRows(await backend().from('patient_weights').insert({ id, clinic_id: clinicId, patient_id: patientId, ...weight }).select('id'));
  },
};

// ---- Patient page

export type PagePatient = PatientEditRow & {
  photo_path: string | null;
  tutors: { id: string; full_name: string; phone: string | null } | null;
  breeds: { name: string | null; name_es?: string | null } | null;
};

export interface PageWeight {
  id: string;
  patient_id: string;
  measured_on: string;
  weight_kg: number;
  body_score: number | null;
  created_at: string;
}

export interface PatientPageData {
  patient: PagePatient | null;
  /** Latest first; entries of another patient are left out. */
  weights: PageWeight[];
}

/** A patient's weight entries, newest first (by `measured_on`, then `created_at`). */
export function patientWeights(clinicId: string, patientId: string) {
  return readAllPages<PageWeight>((from, to) =>
    latestWeights<PageWeight>(clinicId, patientId, 'id, patient_id, measured_on, weight_kg, body_score, created_at').range(from, to),
  );
}

/** The query of a patient's newest weight entries, `count` of them when given. */
export function latestWeights<Row>(clinicId: string, patientId: string, columns: string, count?: number) {
  const query = backend()
    .from('patient_weights')
    .select(columns)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('measured_on', { ascending: false })
    .order('created_at', { ascending: false })
    .returns<Row[]>();
  return count === undefined ? query : query.limit(count);
}

export async function patientPage(clinicId: string, patientId: string): Promise<BackendAnswer<PatientPageData>> {
  const [patient, weights] = await Promise.all([
    backend()
      .from('patients')
      .select(`${standardColumns}, photo_path, tutors(id, full_name, phone), ${breedSelect()}`)
      .eq('clinic_id', clinicId)
      .eq('id', patientId)
      .maybeSingle<PagePatient>(),
    patientWeights(clinicId, patientId),
  ]);
  const error = patient.error ?? weights.error;
  if (error) return { data: null, error };
  return { data: { patient: patient.data, weights: weights.rows.filter((row) => row.patient_id === patientId) }, error: null };
}

/** Archives (false) or reactivates (true) a patient; a change applied to no row is refused. */
export async function setPatientActive(clinicId: string, patientId: string, active: boolean): Promise<void> {
  requireRows(await backend().from('patients').update({ active }).eq('id', patientId).eq('clinic_id', clinicId).select('id'));
}

export interface ShownPhoto {
  path: string;
  /** True when the photo is the latest anamnesis photo, not the patient's own. */
  fromAnamnesis: boolean;
}

/** The patient's own photo, else the photo of its latest anamnesis that has one. */
export async function shownPhoto(clinicId: string, patientId: string, ownPath: string | null): Promise<BackendAnswer<ShownPhoto | null>> {
  if (ownPath) return { data: { path: ownPath, fromAnamnesis: false }, error: null };
  const { data, error } = await backend()
    .from('anamneses')
    .select('photo_path, done_on')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .not('photo_path', 'is', null)
    .order('done_on', { ascending: false })
    .limit(1);
  if (error) return { data: null, error };
  const path = (data?.[0] as { photo_path?: string | null } | undefined)?.photo_path;
  return { data: path ? { path, fromAnamnesis: true } : null, error: null };
}

export const signedUrlSeconds = 1800;

export async function photoUrl(path: string): Promise<BackendAnswer<string>> {
  const { data, error } = await backend().storage.from('fotos').createSignedUrl(path, signedUrlSeconds);
  return error ? { data: null, error } : { data: data.signedUrl, error: null };
}

/** Points the patient at a photo (or at none); a change applied to no row is refused. */
export async function setPhotoPath(clinicId: string, patientId: string, path: string | null): Promise<void> {
  requireRows(await backend().from('patients').update({ photo_path: path }).eq('id', patientId).eq('clinic_id', clinicId).select('id'));
}

/** Removes a photo object; a leftover file costs space only, so failures are ignored. */
export async function removePhotoObject(path: string): Promise<void> {
  await backend().storage.from('fotos').remove([path]).catch(() => undefined);
}
