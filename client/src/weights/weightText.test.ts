import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine, plausibleWeight, timeToIdealWeight, weightChange, type PatientInput } from '../engine';
import type { Engine } from '../ui/hooks/useEngine';
import { patientSnapshot } from '../records/patientSnapshot';
import { neonateView, inFirstWeek } from './neonate';
import { changeText, checkWeightEntry, scorePercentText, shareText, timeToIdealText } from './weightText';

beforeAll(() => loadEngine());

const plausible = (species: 'cao' | 'gato', weightKg: number) => plausibleWeight({ species, weightKg });
const today = '2027-01-03';

describe('the weight card checks, in order', () => {
  it.each([
    ['gato', '4300', '', today, 'digite 4,3 (em kg)'],
    ['gato', '35', '', today, '35 kg não é possível para um gato (máximo 20 kg)'],
    ['cao', '250', '', today, '250 kg não é possível para um cão. Parece estar em gramas: digite 0,25 (em kg).'],
    ['cao', '0', '12', '2030-01-01', 'Informe um peso maior que zero.'],
    ['cao', 'abc', '', today, 'Informe um peso maior que zero.'],
    ['cao', '12', '0', today, 'O escore corporal vai de 1 a 9.'],
    ['cao', '12', '10', '2030-01-01', 'O escore corporal vai de 1 a 9.'],
    ['cao', '12', '5', '2027-01-04', 'A data não pode estar no futuro.'],
  ] as const)('%s %s (ECC %s, %s) → %s', (species, weightText, scoreText, date, message) => {
    const checked = checkWeightEntry({ species, weightText, scoreText, date, today }, plausible);
    expect('error' in checked && checked.error).toContain(message);
  });

  it('stores an empty score as null and reads the decimal comma', () => {
    expect(checkWeightEntry({ species: 'gato', weightText: '4,3', scoreText: '', date: today, today }, plausible)).toEqual({
      entry: { weight_kg: 4.3, body_score: null, measured_on: today },
    });
  });
});

describe('change and time-to-ideal texts', () => {
  it('writes the change with signs, 2 and 1 decimals', () => {
    expect(changeText(weightChange({ patientId: 'p', oldKg: 10, newKg: 10.5 }))).toBe('+0,50 kg (+5,0%)');
    expect(changeText(weightChange({ patientId: 'p', oldKg: 30, newKg: 25 }))).toBe('-5,00 kg (-16,7%)');
  });

  const dog: PatientInput = { id: 'p', species: 'cao', lifeStage: 'adulto', currentWeightKg: 30, idealWeightKg: 25 };

  it('rounds weeks, adds the months from 8 weeks and the current rate', () => {
    const estimate = timeToIdealWeight({
      patient: dog,
      weights: [
        { date: '2026-12-06', kg: 31 },
        { date: '2027-01-03', kg: 30 },
      ],
    })!;
    const text = timeToIdealText(estimate);
    expect(text.range).toBe('9 a 18 semanas (cerca de 4 meses), perdendo 1% a 2% do peso por semana');
    expect(text.atCurrentRate).toMatch(/^No ritmo atual \(0,8% por semana\): \d+ semanas \(cerca de \d+ meses\)\.$/);
  });

  it('never shows less than 1 week and no months under 8 weeks', () => {
    const text = timeToIdealText({ ...timeToIdealWeight({ patient: { ...dog, currentWeightKg: 25.4 }, weights: [] })!, weeksFast: 0.3, weeksSlow: 1.2 });
    expect(text.range).toBe('1 a 1 semana, perdendo 1% a 2% do peso por semana');
    expect(text.atCurrentRate).toBeNull();
  });

  it('has no estimate within 1% of the ideal weight', () => {
    expect(timeToIdealWeight({ patient: { ...dog, currentWeightKg: 25.2 }, weights: [] })).toBeNull();
  });

  it('writes the score card percentages and the weaning shares', () => {
    expect([scorePercentText(10), scorePercentText(-15), scorePercentText(0), scorePercentText(-7.25)]).toEqual(['+10%', '−15%', '', '−7,3%']);
    expect([shareText(100, 100), shareText(75, 90)]).toEqual(['100%', '75–90%']);
  });
});

describe('the neonate card', () => {
  const engine: Engine = {
    ready: true,
    loadError: null,
    calculate: (run) => {
      try {
        return { result: run(), error: null };
      } catch (failure) {
        return { result: null, error: String(failure) };
      }
    },
  };
  const puppy = (species: 'cao' | 'gato', birth: string, lifeStage: 'filhote' | 'adulto' = 'filhote') =>
    patientSnapshot(
      { id: 'p', species, life_stage: lifeStage, birth_date: birth, ideal_weight_kg: null, condition: null, pregnant_week: null, lactation_week: null, litter_size: null, breed_size: null, activity_factor: null },
      [{ patient_id: 'p', measured_on: '2027-01-01', weight_kg: 0.4, created_at: '2027-01-01T10:00:00Z' }],
      today,
    );

  it.each([
    ['a 3-day-old dog: neonate, first week', puppy('cao', '2026-12-31'), { shows: true, energy: true, stage: true }],
    ['a 30-day-old dog: weaning only', puppy('cao', '2026-12-04'), { shows: true, energy: false, stage: true }],
    ['a 70-day-old dog', puppy('cao', '2026-10-25'), { shows: false, energy: false, stage: false }],
    ['a 3-day-old cat', puppy('gato', '2026-12-31'), { shows: false, energy: false, stage: false }],
  ])('%s', (_name, snapshot, expected) => {
    const view = neonateView(engine, snapshot);
    expect(view !== null).toBe(expected.shows);
    if (view) {
      expect(view.energy !== null).toBe(expected.energy);
      expect(view.stage !== null).toBe(expected.stage);
    }
  });

  it('shows the stomach note only in the first 7 days', () => {
    expect([0, 6, 7].map(inFirstWeek)).toEqual([true, true, false]);
  });
});
