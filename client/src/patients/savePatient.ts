// Saving the patient form: tutor, then patient, then today's weight. Every id is made before the
// first send, so a retry after a partial failure continues where it stopped and never writes a
// second tutor, patient or weight.
import type { PatientWrite } from './patientForm';

export interface TutorInsert {
  full_name: string;
  phone: string | null;
  email: string | null;
}

export interface WeightInsert {
  measured_on: string;
  weight_kg: number;
  body_score: number | null;
}

export interface SaveIds {
  tutorId: string;
  patientId: string;
  weightId: string;
}

export interface SavePlan {
  clinicId: string;
  /** Null unless a new tutor is being registered. */
  tutor: TutorInsert | null;
  patient: PatientWrite;
  /** Editing an existing patient (update) or creating it (insert). */
  editing: boolean;
  weight: WeightInsert | null;
}

export type SaveStep = 'tutor' | 'patient' | 'weight';

/** The writes, one per step; each throws the backend's error. */
export interface PatientWrites {
  insertTutor(clinicId: string, id: string, tutor: TutorInsert): Promise<void>;
  insertPatient(id: string, row: PatientWrite): Promise<void>;
  updatePatient(id: string, row: PatientWrite): Promise<void>;
  insertWeight(clinicId: string, id: string, patientId: string, weight: WeightInsert): Promise<void>;
}

/** Steps already written by an earlier attempt of the same form. */
export type SaveProgress = Set<SaveStep>;

/** A repeated insert whose first answer was lost: the row is there, the step is done. */
export function isDuplicateKey(failure: unknown): boolean {
  return typeof failure === 'object' && failure !== null && (failure as { code?: unknown }).code === '23505';
}

async function once(step: SaveStep, progress: SaveProgress, write: () => Promise<void>): Promise<void> {
  if (progress.has(step)) return;
  try {
    await write();
  } catch (failure) {
    if (!isDuplicateKey(failure)) throw failure;
  }
  progress.add(step);
}

/** Runs the steps not yet done; answers the patient's id. */
export async function savePatient(plan: SavePlan, ids: SaveIds, progress: SaveProgress, writes: PatientWrites): Promise<string> {
  const tutorId = plan.tutor ? ids.tutorId : plan.patient.tutor_id;
  if (plan.tutor) {
    const tutor = plan.tutor;
    await once('tutor', progress, () => writes.insertTutor(plan.clinicId, ids.tutorId, tutor));
  }
  const row = { ...plan.patient, tutor_id: tutorId };
  await once('patient', progress, () => (plan.editing ? writes.updatePatient(ids.patientId, row) : writes.insertPatient(ids.patientId, row)));
  if (plan.weight) {
    const weight = plan.weight;
    await once('weight', progress, () => writes.insertWeight(plan.clinicId, ids.weightId, ids.patientId, weight));
  }
  return ids.patientId;
}
