// Reads of the evolution report: the patient, its weights, assessments and exam results.
import { backend } from '../backend/client';
import { readAllPages } from '../backend/pages';
import type { BackendAnswer } from '../ui/hooks/useRows';
import { breedSelect } from '../i18n';
import { patientWeights, standardColumns, type PagePatient, type PageWeight } from '../patients/patientsData';
import type { AssessmentRow, ExamResultRow } from './evolutionReport';

export type ReportPatient = Omit<PagePatient, 'photo_path' | 'tutors'> & { tutors: { full_name: string } | null };

export interface ReportData {
  patient: ReportPatient | null;
  /** Newest first. */
  weights: PageWeight[];
  /** Oldest first. */
  assessments: AssessmentRow[];
  results: ExamResultRow[];
}

type Owned<Row> = Row & { patient_id: string };

export async function evolutionReport(clinicId: string, patientId: string): Promise<BackendAnswer<ReportData>> {
  const [patient, weights, assessments, results] = await Promise.all([
    backend()
      .from('patients')
      .select(`${standardColumns}, tutors(full_name), ${breedSelect()}`)
      .eq('clinic_id', clinicId)
      .eq('id', patientId)
      .maybeSingle<ReportPatient>(),
    patientWeights(clinicId, patientId),
    readAllPages<Owned<AssessmentRow>>((from, to) =>
      backend()
        .from('assessments')
        .select('id, patient_id, assessed_on, weight_kg, body_score, muscle_mass, body_fat_pct, created_at')
        .eq('clinic_id', clinicId)
        .eq('patient_id', patientId)
        .order('assessed_on', { ascending: true })
        .order('created_at', { ascending: true })
        .range(from, to),
    ),
    readAllPages<Owned<ExamResultRow>>((from, to) =>
      backend()
        .from('exam_results')
        .select('id, patient_id, exam_on, analyte, value, unit')
        .eq('clinic_id', clinicId)
        .eq('patient_id', patientId)
        .order('exam_on', { ascending: true })
        .order('id', { ascending: true })
        .range(from, to),
    ),
  ]);
  const error = patient.error ?? weights.error ?? assessments.error ?? results.error;
  if (error) return { data: null, error };
  const own = <Row extends { patient_id: string }>(rows: Row[]) => rows.filter((row) => row.patient_id === patientId);
  return {
    data: {
      patient: patient.data && patient.data.id === patientId ? patient.data : null,
      weights: own(weights.rows),
      assessments: own(assessments.rows),
      results: own(results.rows),
    },
    error: null,
  };
}
