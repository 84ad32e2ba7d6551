// The patients area's only door to the backend.
import { backend } from '../backend/client';
import { readAllPages } from '../backend/pages';
import { rpc } from '../backend/rpc';
import { breedDisplayName, breedSelect } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';
import { activityMap, type ActivityMap, type PatientListRow } from './patientList';

const listColumns = 'id, clinic_id, tutor_id, name, species, sex, birth_date, condition, active, life_stage, diseases, next_return_on';

type ListAnswerRow = Omit<PatientListRow, 'tutorName' | 'breedName'> & {
  tutors: { full_name: string | null } | null;
  breeds: { name: string | null; name_es?: string | null } | null;
};

/** The clinic's active patients, or its archived ones, with the tutor's and the breed's names. */
export async function patientList(clinicId: string, archived: boolean): Promise<BackendAnswer<PatientListRow[]>> {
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
  );
  if (error) return { data: null, error };
  return {
    data: rows.map(({ tutors, breeds, ...row }) => ({ ...row, tutorName: tutors?.full_name ?? '', breedName: breedDisplayName(breeds) })),
    error: null,
  };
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
