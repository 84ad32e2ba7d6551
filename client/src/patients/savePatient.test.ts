import { describe, expect, test } from 'vitest';
import type { PatientWrite } from './patientForm';
import { savePatient, type PatientWrites, type SavePlan, type SaveProgress, type SaveStep } from './savePatient';

const ids = { tutorId: 't-1', patientId: 'p-1', weightId: 'w-1' };
const patient = { name: 'Nina', species: 'cao', tutor_id: null } as unknown as PatientWrite;
const plan: SavePlan = {
  clinicId: 'c-1',
  tutor: { full_name: 'João', phone: null, email: null },
  patient,
  editing: false,
  weight: { measured_on: '2026-03-10', weight_kg: 4.3, body_score: 5 },
};

/** Writes that record every call and fail the listed steps once. */
function recordingWrites(failOnce: SaveStep[], failure: unknown = new Error('rede')) {
  const calls: string[] = [];
  const pending = new Set(failOnce);
  const run = (step: SaveStep, call: string) => {
    calls.push(call);
    if (pending.delete(step)) return Promise.reject(failure);
    return Promise.resolve();
  };
  const writes: PatientWrites = {
    insertTutor: (_c, id) => run('tutor', `tutor ${id}`),
    insertPatient: (id, row) => run('patient', `patient ${id} tutor=${row.tutor_id}`),
    updatePatient: (id) => run('patient', `update ${id}`),
    insertWeight: (_c, id, patientId) => run('weight', `weight ${id} of ${patientId}`),
  };
  return { calls, writes };
}

describe('a retry after a partial save continues from the failed step', () => {
  test.each([
    ['tutor', ['tutor t-1', 'tutor t-1', 'patient p-1 tutor=t-1', 'weight w-1 of p-1']],
    ['patient', ['tutor t-1', 'patient p-1 tutor=t-1', 'patient p-1 tutor=t-1', 'weight w-1 of p-1']],
    ['weight', ['tutor t-1', 'patient p-1 tutor=t-1', 'weight w-1 of p-1', 'weight w-1 of p-1']],
  ] as const)('failing at %s', async (step, expected) => {
    const { calls, writes } = recordingWrites([step]);
    const progress: SaveProgress = new Set();
    await expect(savePatient(plan, ids, progress, writes)).rejects.toThrow('rede');
    await expect(savePatient(plan, ids, progress, writes)).resolves.toBe('p-1');
    expect(calls).toEqual(expected);
  });

  test('an insert whose first answer was lost counts as done on the retry', async () => {
    const { calls, writes } = recordingWrites(['patient'], { code: '23505', message: 'duplicate key' });
    await expect(savePatient(plan, ids, new Set(), writes)).resolves.toBe('p-1');
    expect(calls).toEqual(['tutor t-1', 'patient p-1 tutor=t-1', 'weight w-1 of p-1']);
  });

  test('an edit without a new tutor or weight only updates the patient', async () => {
    const { calls, writes } = recordingWrites([]);
    await savePatient({ ...plan, tutor: null, weight: null, editing: true }, ids, new Set(), writes);
    expect(calls).toEqual(['update p-1']);
  });
});
