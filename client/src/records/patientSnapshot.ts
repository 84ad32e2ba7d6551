// The one place where a patient's stored rows become the engine's patient input, so every
// calculation of every screen starts from the same weight and the same ages.
import type { PatientsRow, PatientWeightsRow } from '../backend/generated';
import type { PatientInput } from '../engine/energy';
import { ageInDays, ageInMonths, todayIso } from '../ui/format';

export type PatientSnapshotRow = Pick<
  PatientsRow,
  | 'id'
  | 'species'
  | 'life_stage'
  | 'birth_date'
  | 'ideal_weight_kg'
  | 'condition'
  | 'pregnant_week'
  | 'lactation_week'
  | 'litter_size'
  | 'breed_size'
  | 'activity_factor'
>;

export type WeightRow = Pick<PatientWeightsRow, 'patient_id' | 'measured_on' | 'weight_kg' | 'created_at'>;

/** The current weight: the latest measured_on, ties by the later entry (as the weight list orders them). */
export function latestWeight(patientId: string, weights: readonly WeightRow[]): WeightRow | null {
  let latest: WeightRow | null = null;
  for (const weight of weights) {
    if (weight.patient_id !== patientId) continue;
    if (!latest || weight.measured_on > latest.measured_on || (weight.measured_on === latest.measured_on && weight.created_at > latest.created_at)) {
      latest = weight;
    }
  }
  return latest;
}

// An empty column is an absent field: the engine reads absence as "not given" (JSON drops undefined).
const given = <Value>(value: Value | null): Value | undefined => value ?? undefined;

/**
 * The engine's patient input on `today` (yyyy-mm-dd, the clinic's date); null while the patient
 * has no weight, since every calculation starts from it.
 */
export function patientSnapshot(patient: PatientSnapshotRow, weights: readonly WeightRow[], today: string = todayIso()): PatientInput | null {
  const weight = latestWeight(patient.id, weights);
  if (!weight) return null;
  return {
    id: patient.id,
    species: patient.species,
    lifeStage: patient.life_stage,
    currentWeightKg: weight.weight_kg,
    ageMonths: given(ageInMonths(patient.birth_date, today)),
    // The engine reads days only for puppies and kittens (weaning, newborn dogs).
    ageDays: patient.life_stage === 'filhote' ? given(ageInDays(patient.birth_date, today)) : undefined,
    idealWeightKg: given(patient.ideal_weight_kg),
    condition: given(patient.condition),
    pregnantWeek: given(patient.pregnant_week),
    lactationWeek: given(patient.lactation_week),
    litterSize: given(patient.litter_size),
    breedSize: given(patient.breed_size),
    activityFactor: given(patient.activity_factor),
  };
}
