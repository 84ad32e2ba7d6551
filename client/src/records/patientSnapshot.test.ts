import { beforeAll, describe, expect, test } from 'vitest';
import { loadEngine, maintenanceEnergy } from '../engine';
import { patientSnapshot, type PatientSnapshotRow, type WeightRow } from './patientSnapshot';

const rex: PatientSnapshotRow = {
  id: 'p1',
  species: 'cao',
  life_stage: 'adulto',
  birth_date: '2020-05-20',
  ideal_weight_kg: null,
  condition: 'castrado',
  pregnant_week: null,
  lactation_week: null,
  litter_size: null,
  breed_size: 'media',
  activity_factor: null,
};

const weight = (measured_on: string, weight_kg: number, created_at = `${measured_on}T12:00:00.000Z`, patient_id = 'p1'): WeightRow => ({
  patient_id,
  measured_on,
  weight_kg,
  created_at,
});

const history = [
  weight('2024-01-10', 20),
  weight('2024-03-02', 21.5, '2024-03-02T09:00:00.000Z'),
  weight('2024-03-02', 21.8, '2024-03-02T17:30:00.000Z'), // same day, entered later: the current one
  weight('2023-12-01', 19),
  weight('2024-06-01', 40, undefined, 'p2'), // another patient's row never counts
];

describe('patientSnapshot', () => {
  test('a patient with a weight history becomes the input the engine reads, empty columns left out', () => {
    const snapshot = patientSnapshot(rex, history, '2024-03-10');
    expect(snapshot).toEqual({ id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 21.8, ageMonths: 45, condition: 'castrado', breedSize: 'media' });
    expect(Object.keys(JSON.parse(JSON.stringify(snapshot)))).toEqual(['id', 'species', 'lifeStage', 'currentWeightKg', 'ageMonths', 'condition', 'breedSize']);
  });

  test.each([
    ['an adult: whole months, no days', rex, '2024-05-19', { ageMonths: 47, ageDays: undefined }],
    ['a puppy: months and days', { ...rex, life_stage: 'filhote' as const, birth_date: '2024-01-25' }, '2024-03-10', { ageMonths: 1, ageDays: 45 }],
    ['no birth date: no ages', { ...rex, birth_date: null }, '2024-03-10', { ageMonths: undefined, ageDays: undefined }],
    ['a birth date after today: no ages', { ...rex, life_stage: 'filhote' as const, birth_date: '2024-04-01' }, '2024-03-10', { ageMonths: undefined, ageDays: undefined }],
  ])('%s', (_name, patient, today, ages) => {
    const snapshot = patientSnapshot(patient, history, today);
    expect({ ageMonths: snapshot?.ageMonths, ageDays: snapshot?.ageDays }).toEqual(ages);
  });

  test.each([
    ['no weight yet', []],
    ["only another patient's weights", [weight('2024-03-01', 12, undefined, 'p2')]],
  ])('%s: no input, every calculation needs a weight', (_name, weights) => {
    expect(patientSnapshot(rex, weights, '2024-03-10')).toBeNull();
  });

  describe('with the engine', () => {
    beforeAll(() => loadEngine());

    test('the engine calculates from the snapshot, on the current weight and for this patient', () => {
      const result = maintenanceEnergy({ patient: patientSnapshot(rex, history, '2024-03-10')! });
      expect([result.patientId, result.weightUsedKg]).toEqual(['p1', 21.8]);
    });
  });
});
