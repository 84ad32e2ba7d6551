import { beforeAll, describe, expect, test } from 'vitest';
import { loadEngine, type PatientInput } from '../engine';
import { composeAmounts, dayFigures, easyToTarget, scaleToTotal, gramsFromPercentages, percentSumQuestion, portionScale, printedGrams, roundQuestion, roundToDay, type Recipe } from './quantities';

const patient: PatientInput = { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 12 };
// 4/9/4: rice 100 kcal and chicken 200 kcal per 100 g; the supplement 50 kcal per 100 g.
const recipe: Recipe = {
  patient,
  menuId: 'm1',
  atwater: 'padrao',
  foods: {
    arroz: { id: 'arroz', name: 'Arroz', per100g: { carboidrato: 25 } },
    frango: { id: 'frango', name: 'Frango', per100g: { proteina: 50 } },
    supl: { id: 'supl', name: 'Suplemento', per100g: { proteina: 12.5 } },
  },
};
const item = (key: string, grams: number, supplement = false) => ({ key, foodId: key, grams, supplement, rounds: !supplement });

beforeAll(() => loadEngine());

describe('Calcular as gramas', () => {
  test('the percentages become grams that meet the target, in the same proportion', () => {
    const outcome = gramsFromPercentages(recipe, [item('arroz', 50), item('frango', 50)], 600);
    expect(outcome.kind).toBe('done');
    if (outcome.kind !== 'done') return;
    expect(outcome.amounts.map((a) => a.grams)).toEqual([200, 200]);
    expect(outcome.kcal).toBe(600);
    expect(outcome.totalGrams).toBe(400);
  });

  test.each([
    ['no target', [item('arroz', 50)], null, 'Informe a meta de energia em Parâmetros para calcular as gramas.'],
    ['no percentage', [item('arroz', 0)], 600, 'Informe a porcentagem de pelo menos um alimento.'],
    ['no energy', [item('nada', 100)], 600, 'Os alimentos com porcentagem não têm calorias cadastradas, então não dá para bater a meta.'],
  ] as const)('%s: "%s"', (_label, shares, target, message) => {
    const foods = { ...recipe.foods, nada: { id: 'nada', name: 'Água', per100g: {} } };
    expect(gramsFromPercentages({ ...recipe, foods }, shares, target)).toEqual({ kind: 'error', message });
  });

  test('a sum away from 100 asks first; 100 within 0.05 does not', () => {
    expect(percentSumQuestion([60, 30])).toMatch(/^As porcentagens somam 90%, não 100%\..*\(ex\.: 60% vira 66,7%\)/);
    expect(percentSumQuestion([33.33, 33.33, 33.34])).toBeNull();
  });
});

test('Easy scales the foods to the target and the supplement keeps its grams', () => {
  const outcome = easyToTarget(recipe, [item('arroz', 100), item('frango', 100), item('supl', 40, true)], 620);
  expect(outcome.kind).toBe('done');
  if (outcome.kind !== 'done') return;
  expect(outcome.amounts.map((a) => a.grams)).toEqual([200, 200, 40]);
  expect(outcome.kcal).toBe(620);
  expect(outcome.message).toMatch(/os suplementos ficaram com a mesma quantidade/);
});

describe('Arredondar', () => {
  const amounts = [item('arroz', 100), item('frango', 50)];
  test.each([
    [800, 4, true],
    [200, 1, false],
  ])('target %s kcal: scale %s, asks %s', (target, scale, asks) => {
    const s = portionScale(recipe, amounts, target, null, 2);
    expect(s).toBeCloseTo(scale, 9);
    expect(roundQuestion(s, target, 200) !== null).toBe(asks);
  });

  test('at scale 1 the amounts are only rounded, and the recipe becomes the day', () => {
    const outcome = roundToDay(recipe, [item('arroz', 100.4), item('frango', 49.6)], 1, 200);
    expect(outcome.kind).toBe('done');
    if (outcome.kind !== 'done') return;
    expect(outcome.amounts.map((a) => a.grams)).toEqual([100, 50]);
    expect(outcome.totalGrams).toBe(150);
    expect(outcome.message).toMatch(/A meta continua 200 kcal\.$/);
  });

  test.each([
    [123.4, 123],
    [9.87, 9.9],
    [0.456, 0.46],
    [0.01234, 0.0123],
  ])('%s g prints as %s g', (grams, printed) => {
    expect(printedGrams(grams)).toBe(printed);
  });
});

describe('the day, the density and the water', () => {
  const settings = { targetKcal: 600, portionGrams: null, meals: 2, weightKg: 10, species: 'cao' as const, mlPerKcal: null, mlPerKg: null };
  const wet: Recipe = { ...recipe, foods: { ...recipe.foods, arroz: { id: 'arroz', name: 'Arroz', per100g: { carboidrato: 25, umidade: 70 } } } };
  const composition = () => composeAmounts(wet, [item('arroz', 100), item('frango', 100)]);

  test('the day follows the target: scale 2, water by weight less the food\'s moisture', () => {
    const day = dayFigures(composition(), settings);
    expect(day).toMatchObject({ scale: 2, gramsPerDay: 400, gramsPerMeal: 200, fixed: false, dayKcal: 600, density: 150, waterNeedMl: 600, dayMoistureMl: 140 });
    expect(day.offerMl).toBe(460);
  });

  test('a fixed portion sets the day, and the water can follow the calories', () => {
    const day = dayFigures(composition(), { ...settings, portionGrams: 100, mlPerKcal: 1.5 });
    expect(day).toMatchObject({ scale: 0.5, gramsPerDay: 100, fixed: true, dayKcal: 150, waterNeedMl: 225 });
  });
});

test.each([
  [1000, [666.67, 333.33]],
  [300, [200, 100]],
])('a recipe of %s g keeps the proportions: %j', (wanted, grams) => {
  const outcome = scaleToTotal(recipe, [item('arroz', 100), item('frango', 50)], wanted);
  expect(outcome.kind === 'done' && outcome.amounts.map((a) => a.grams)).toEqual(grams);
});

test('an empty total is refused with its message', () => {
  expect(scaleToTotal(recipe, [item('arroz', 100)], null)).toEqual({ kind: 'error', message: 'Informe o peso total desejado (g).' });
});
