import { beforeAll, describe, expect, it } from 'vitest';
import { adultClassOf, adultWeightClasses, curveFor, loadEngine, placeWeights } from '../engine';
import { ageWeeksAtNoon, chooseAdultClass, growthPoints, hiddenWeightsText, statusTexts, yAxis, yAxisStep } from './growthChart';

beforeAll(() => loadEngine());

describe('the adult weight class of the chart', () => {
  const classIds = () => adultWeightClasses().map((entry) => entry.id);
  const classOf = (kg: number) => adultClassOf({ expectedAdultKg: kg });

  it.each([
    ['a stored choice wins over the adult weight', '3', 35, 'grande', { classId: 3, fromBreedSize: false }],
    ['an explicit "Escolha…" means no class', '', 12, 'media', { classId: null, fromBreedSize: false }],
    ['an unknown stored value is ignored', '9', 7, null, { classId: 2, fromBreedSize: false }],
    ['the engine class of the expected adult weight', null, 40, 'pequena', { classId: 5, fromBreedSize: false }],
    ['an adult weight above the curves gives none, not the breed size', null, 45, 'gigante', { classId: null, fromBreedSize: false }],
    ['without adult weight: the breed size, with its note', null, null, 'media', { classId: 4, fromBreedSize: true }],
    ['gigante is class 5', null, null, 'gigante', { classId: 5, fromBreedSize: true }],
    ['nothing known: no class', null, null, null, { classId: null, fromBreedSize: false }],
  ])('%s', (_name, stored, expectedAdultKg, breedSize, expected) => {
    expect(chooseAdultClass({ stored, classIds: classIds(), expectedAdultKg, breedSize, classOf })).toEqual(expected);
  });
});

describe('weights on the curve', () => {
  it('takes ages at noon, drops weighings before birth, and counts the points outside the weeks', () => {
    expect(ageWeeksAtNoon('2026-01-01', '2026-01-15')).toBe(2);
    // Across a daylight-saving change the weeks stay whole.
    expect(ageWeeksAtNoon('2026-01-01', '2026-03-26')).toBe(12);
    expect(ageWeeksAtNoon('2026-09-03', '2026-11-26')).toBe(12);
    const points = growthPoints(
      [
        { measured_on: '2025-12-20', weight_kg: 0.4 }, // before birth
        { measured_on: '2026-02-26', weight_kg: 1.9 }, // 8 weeks: before the dog curve starts
        { measured_on: '2026-03-26', weight_kg: 3.2 }, // 12 weeks
        { measured_on: '2026-04-23', weight_kg: 0 },
        { measured_on: '2026-04-23', weight_kg: 4.6 }, // 16 weeks
      ],
      '2026-01-01',
    );
    expect(points.map((point) => point.ageWeeks)).toEqual([8, 12, 16]);
    const curve = curveFor({ species: 'cao', sex: 'femea', adultClass: 3 })!;
    const placement = placeWeights({ patientId: 'p1', curve: curve.key, points });
    expect(hiddenWeightsText(placement, curve)).toBe('1 pesagem fora da idade da curva (12 a 65 semanas) não aparece.');
    const status = statusTexts(placement)!;
    expect(status.title).toBe('Peso saudável');
    expect(status.lastWeighing).toMatch(/^Última pesagem: 4,60 kg com 16 semanas, entre os percentis \d+ e \d+\.$/);
  });

  it('with every point outside the weeks there is no status, and the count is plural', () => {
    const curve = curveFor({ species: 'gato', sex: 'macho' })!;
    const placement = placeWeights({ patientId: 'p1', curve: curve.key, points: [{ ageWeeks: 4, weightKg: 0.5 }, { ageWeeks: 6, weightKg: 0.7 }] });
    expect(statusTexts(placement)).toBeNull();
    expect(hiddenWeightsText(placement, curve)).toBe('2 pesagens fora da idade da curva (8 a 75 semanas) não aparecem.');
  });

  it('warns when the points crossed two lines, and names the range at the edges', () => {
    const curve = curveFor({ species: 'cao', sex: 'femea', adultClass: 1 })!;
    const falling = placeWeights({ patientId: 'p1', curve: curve.key, points: [{ ageWeeks: 12, weightKg: 1.6 }, { ageWeeks: 13, weightKg: 0.5 }] });
    const texts = statusTexts(falling)!;
    expect(texts.title).toBe('Muito abaixo do peso');
    expect(texts.lastWeighing).toBe('Última pesagem: 0,50 kg com 13 semanas, abaixo do percentil 0,4.');
    expect(texts.crossed).toMatch(/^Desceu \d linhas de percentil desde a primeira pesagem: investigar\.$/);
  });
});

describe('the y axis', () => {
  it.each([
    [5.9, 1],
    [6, 1],
    [6.1, 2],
    [12, 2],
    [12.5, 4],
    [30, 4],
    [31, 10],
  ])('a top of %s kg steps by %s', (top, step) => {
    expect(yAxisStep(top)).toBe(step);
  });

  it('reaches 1,08 × the larger of the top line and the highest point, ticks from 0', () => {
    const curve = { kg: [[1, 2], [3, 10]] };
    expect(yAxis(curve, [{ weightKg: 4 }])).toEqual({ top: 10.8, step: 2, ticks: [0, 2, 4, 6, 8, 10] });
    expect(yAxis(curve, [{ weightKg: 25 }]).top).toBeCloseTo(27, 9);
    expect(yAxis(curve, [{ weightKg: 25 }]).step).toBe(4);
  });
});
