import { beforeAll, describe, expect, it } from 'vitest';
import { closeMenu, compose, composeKeyed, loadEngine, type ComposeInput, type FoodMap } from '../../engine';
import type { Engine } from '../../ui/hooks/useEngine';
import { nutrientChain, type NutrientChainInput } from './nutrientChain';

beforeAll(() => loadEngine());

const engine: Engine = { ready: true, loadError: null, calculate: (run) => ({ result: run(), error: null }) };
const foods: FoodMap = {
  f1: { id: 'f1', name: 'Frango', per100g: { proteina: 20, gordura_total: 10, calcio: 10, fosforo: 200 } },
  f2: { id: 'f2', name: 'Arroz', per100g: { proteina: 2.5, carboidrato: 28, calcio: 3, fosforo: 40 } },
};
const request: ComposeInput = {
  patient: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 10 },
  menu: { id: 'm1', patientId: 'p1', items: [{ foodId: 'f1', grams: 80 }, { foodId: 'f2', grams: 40 }] },
  foods,
};
const profile = { id: 'perfil', name: 'Cão adulto', per1000kcal: { proteina: { min: 45 }, calcio: { min: 1.25, max: 6.25 }, fosforo: { min: 1, max: 4 } } };

describe('the nutrient table chain', () => {
  it.each([
    ['without diseases', [] as string[], [] as string[]],
    ['with a disease and its target taken', ['cao_drc_1'], ['fosforo']],
  ])('answers the same from the engine session as from stateless calls (%s)', (_, diseases, accepted) => {
    const composition = compose(request);
    const input: NutrientChainInput = {
      patient: { id: 'p1', species: 'cao', life_stage: 'adulto' },
      recipeId: 'm1',
      profile,
      diseases,
      accepted,
      composition,
      dayKcal: 600,
      foods,
      items: request.menu.items,
      pcts: { all: '20' },
    };
    const stateless = nutrientChain(engine, input);
    composeKeyed('m1', request);
    expect(nutrientChain(engine, { ...input, sessionKey: 'm1' })).toStrictEqual(stateless);
    expect('rows' in stateless ? stateless.rows?.length : 0).toBeGreaterThan(0);
    closeMenu('m1');
  });
});
