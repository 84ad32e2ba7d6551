import { describe, expect, it } from 'vitest';
import {
  assessmentProblem,
  assessmentValues,
  bodyFatInput,
  freshProgress,
  newAssessmentForm,
  saveAssessment,
  worstLevel,
  type AssessmentForm,
  type AssessmentWrites,
} from './assessment';

const today = '2027-01-03';
const form = (change: Partial<AssessmentForm> = {}): AssessmentForm => ({ ...newAssessmentForm(today, { weight_kg: 12.5, body_score: 6 }, null), ...change });

/** Records every write; `failWeight` makes the next weight insert fail once. */
function recorder(failWeight = false) {
  const calls: string[] = [];
  let fail = failWeight;
  const writes: AssessmentWrites = {
    insert: async (id) => void calls.push(`insert ${id}`),
    update: async (id) => void calls.push(`update ${id}`),
    insertWeight: async (entry) => {
      if (fail) {
        fail = false;
        throw new Error('rede');
      }
      calls.push(`weight ${entry.weight_kg} ${entry.body_score} ${entry.measured_on}`);
    },
    setScoreOfDay: async (day, score) => {
      calls.push(`score ${day} ${score}`);
      return ['w1', 'w2'];
    },
  };
  return { calls, writes };
}

describe('saving an assessment', () => {
  it.each([
    ['new, box ticked', null, true, ['insert a1', 'weight 12.5 6 2027-01-03', 'score 2027-01-03 6']],
    ['new, box unticked: the day is scored, no entry added', null, false, ['insert a1', 'score 2027-01-03 6']],
    ['opened: updated, never adds an entry', 'a0', true, ['update a0', 'score 2027-01-03 6']],
  ])('%s', async (_name, openedId, recordWeight, expected) => {
    const { calls, writes } = recorder();
    const values = assessmentValues(form({ recordWeight }), null);
    await saveAssessment({ openedId, newId: 'a1', values, recordWeight }, freshProgress(), writes);
    expect(calls).toEqual(expected);
  });

  it('retries a failed weight insert by updating the created assessment, never inserting it again', async () => {
    const { calls, writes } = recorder(true);
    const progress = freshProgress();
    const request = { openedId: null, newId: 'a1', values: assessmentValues(form(), null), recordWeight: true };
    await expect(saveAssessment(request, progress, writes)).rejects.toThrow('rede');
    await saveAssessment(request, progress, writes);
    await saveAssessment(request, progress, writes);
    expect(calls).toEqual(['insert a1', 'update a1', 'weight 12.5 6 2027-01-03', 'score 2027-01-03 6', 'update a1', 'score 2027-01-03 6']);
  });

  it('writes no score update without a score', async () => {
    const { calls, writes } = recorder();
    const values = assessmentValues(form({ scoreText: '' }), null);
    await saveAssessment({ openedId: null, newId: 'a1', values, recordWeight: true }, freshProgress(), writes);
    expect(calls).toEqual(['insert a1', 'weight 12.5 null 2027-01-03']);
  });
});

describe('the assessment row and checks', () => {
  it.each([
    [{ weightText: '0' }, 'Peso inválido.'],
    [{ weightText: 'x', scoreText: '10' }, 'Peso inválido.'],
    [{ scoreText: '10', date: '2027-02-01' }, 'O ECC vai de 1 a 9.'],
    [{ date: '2027-01-04', pelvicText: '-3' }, 'A data não pode estar no futuro.'],
    [{ thoracicText: '0' }, 'Valor inválido em circunferência torácica.'],
    [{ hockText: 'abc' }, 'Valor inválido em medida calcâneo–patela.'],
    [{ weightText: '', scoreText: '' }, null],
  ])('%o → %s', (change, message) => {
    expect(assessmentProblem(form(change), today)).toBe(message);
  });

  it('keeps the worst muscle level, the points, the fat rounded to 2 decimals and trimmed notes', () => {
    const values = assessmentValues(form({ regions: { temporal: 'leve', lombar: 'moderado' }, notes: '  pelo opaco ', pelvicText: '40,5' }), 23.456);
    expect(values).toMatchObject({ muscle_mass: 'moderado', muscle_regions: { temporal: 'leve', lombar: 'moderado' }, body_fat_pct: 23.46, notes: 'pelo opaco', pelvic_circ_cm: 40.5, thoracic_circ_cm: null });
    expect(worstLevel({})).toBeNull();
    expect(assessmentValues(form({ storedMuscle: 'grave' }), null)).toMatchObject({ muscle_mass: 'grave', muscle_regions: null, notes: null });
  });

  it('asks for fat only with the species’ measurements, and for dogs the sex', () => {
    const measured = form({ pelvicText: '40', hockText: '12' });
    expect(bodyFatInput('p', 'cao', null, measured)).toEqual({ missing: 'sex' });
    expect(bodyFatInput('p', 'cao', 'macho', form({ hockText: '12' }))).toEqual({ missing: 'measurements' });
    expect(bodyFatInput('p', 'cao', 'macho', measured)).toEqual({ measurements: { patientId: 'p', species: 'cao', sex: 'macho', hockPatellaCm: 12, pelvicCm: 40 } });
    expect(bodyFatInput('p', 'gato', null, measured)).toEqual({ missing: 'measurements' });
  });
});
