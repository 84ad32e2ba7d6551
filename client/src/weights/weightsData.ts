// The weights area's only door to the backend: weight entries, assessments and the patient's sex.
import { backend } from '../backend/client';
import type { AssessmentsRow, PatientsRow } from '../backend/generated';
import { latestWeights } from '../patients/patientsData';
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';
import type { NewWeightEntry } from './weightText';

/** A write the server accepted but applied to no row: the user may not change it. */
export class NoRowWrittenError extends Error {}

function requireRows(answer: { data: unknown[] | null; error: unknown }): string[] {
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new NoRowWrittenError(t('Não foi possível salvar: você não tem permissão.'));
  return (answer.data as { id: string }[]).map((row) => row.id);
}

export async function insertWeight(clinicId: string, patientId: string, entry: NewWeightEntry): Promise<void> {
  requireRows(
    await backend()
      .from('patient_weights')
      .insert({ id: crypto.randomUUID(), clinic_id: clinicId, patient_id: patientId, ...entry })
      .select('id'),
  );
}

/** Sets the score of every entry of the patient dated `day`; answers the ids it changed (none is no error). */
export async function setScoreOfDay(clinicId: string, patientId: string, day: string, score: number): Promise<string[]> {
  const { data, error } = await backend()
    .from('patient_weights')
    .update({ body_score: score })
    .eq('patient_id', patientId)
    .eq('clinic_id', clinicId)
    .eq('measured_on', day)
    .select('id');
  if (error) throw error;
  return ((data ?? []) as { id: string }[]).map((row) => row.id);
}

export type AssessmentRow = Pick<
  AssessmentsRow,
  | 'id' | 'clinic_id' | 'patient_id' | 'assessed_on' | 'weight_kg' | 'body_score' | 'muscle_mass' | 'thoracic_circ_cm'
  | 'pelvic_circ_cm' | 'hock_patella_cm' | 'body_fat_pct' | 'condition' | 'notes' | 'muscle_regions' | 'created_at'
>;

export const assessmentColumns =
  'id, clinic_id, patient_id, assessed_on, weight_kg, body_score, muscle_mass, thoracic_circ_cm, pelvic_circ_cm, hock_patella_cm, body_fat_pct, condition, notes, muscle_regions, created_at';

/** What a save writes: the row without its keys. */
export type AssessmentValues = Omit<AssessmentRow, 'id' | 'clinic_id' | 'patient_id' | 'created_at'>;

/** The patient's assessments, newest first. */
export async function patientAssessments(clinicId: string, patientId: string): Promise<BackendAnswer<AssessmentRow[]>> {
  const { data, error } = await backend()
    .from('assessments')
    .select(assessmentColumns)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('assessed_on', { ascending: false })
    .order('created_at', { ascending: false });
  if (error) return { data: null, error };
  return { data: ((data ?? []) as AssessmentRow[]).filter((row) => row.patient_id === patientId), error: null };
}

export type AssessmentPatient = Pick<PatientsRow, 'id' | 'clinic_id' | 'name' | 'species' | 'sex' | 'condition' | 'life_stage'>;

export interface LatestEntry {
  weight_kg: number;
  body_score: number | null;
}

export interface AssessmentScreenData {
  patient: AssessmentPatient | null;
  latest: LatestEntry | null;
  /** Null for a new assessment, or when the clinic has no assessment with that id. */
  assessment: AssessmentRow | null;
}

// An id that cannot be a row id names no assessment; asking the server would only answer an error.
const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export async function assessmentScreenData(
  clinicId: string,
  patientId: string,
  assessmentId: string | null,
): Promise<BackendAnswer<AssessmentScreenData>> {
  const [patient, weight, assessment] = await Promise.all([
    backend().from('patients').select('id, clinic_id, name, species, sex, condition, life_stage').eq('clinic_id', clinicId).eq('id', patientId).maybeSingle<AssessmentPatient>(),
    latestWeights<LatestEntry>(clinicId, patientId, 'weight_kg, body_score', 1),
    assessmentId && uuidPattern.test(assessmentId)
      ? backend().from('assessments').select(assessmentColumns).eq('clinic_id', clinicId).eq('id', assessmentId).maybeSingle<AssessmentRow>()
      : Promise.resolve({ data: null, error: null }),
  ]);
  const error = patient.error ?? weight.error ?? assessment.error;
  if (error) return { data: null, error };
  const latest = (weight.data ?? [])[0] ?? null;
  return { data: { patient: patient.data, latest, assessment: assessment.data }, error: null };
}

export async function insertAssessment(clinicId: string, patientId: string, id: string, values: AssessmentValues): Promise<void> {
  requireRows(await backend().from('assessments').insert({ id, clinic_id: clinicId, patient_id: patientId, ...values }).select('id'));
}

export async function updateAssessment(clinicId: string, patientId: string, id: string, values: AssessmentValues): Promise<void> {
  requireRows(await backend().from('assessments').update(values).eq('id', id).eq('clinic_id', clinicId).eq('patient_id', patientId).select('id'));
}

export async function deleteAssessment(clinicId: string, patientId: string, id: string): Promise<void> {
  requireRows(await backend().from('assessments').delete().eq('id', id).eq('clinic_id', clinicId).eq('patient_id', patientId).select('id'));
}

export async function setPatientSex(clinicId: string, patientId: string, sex: 'macho' | 'femea'): Promise<void> {
  requireRows(await backend().from('patients').update({ sex }).eq('id', patientId).eq('clinic_id', clinicId).select('id'));
}
