import { beforeAll, describe, expect, it } from 'vitest';
import {
  applyDiseases,
  applyDiseasesKeyed,
  closeMenu,
  compose,
  composeKeyed,
  dailyNutrientTable,
  dailyNutrientTableKeyed,
  EngineError,
  evaluate,
  evaluateKeyed,
  loadEngine,
  protocolEvaluation,
  protocolEvaluationKeyed,
  ratios,
  ratiosKeyed,
  type ComposeInput,
} from './index';

beforeAll(() => loadEngine());

const request: ComposeInput = {
  patient: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 10 },
  menu: { id: 'm1', patientId: 'p1', items: [{ foodId: 'f1', grams: 80 }, { foodId: 'f2', grams: 40 }] },
  foods: {
    f1: { id: 'f1', name: 'Frango', per100g: { proteina: 20, gordura_total: 10, calcio: 10, fosforo: 200 } },
    f2: { id: 'f2', name: 'Arroz', per100g: { proteina: 2.5, carboidrato: 28, calcio: 3, fosforo: 40 } },
  },
};
const diseases = {
  patientId: 'p1',
  species: 'cao' as const,
  profile: { id: 'perfil', name: 'Cão adulto', per1000kcal: { proteina: { min: 45 }, calcio: { min: 1.25, max: 6.25 }, fosforo: { min: 1, max: 4 } } },
  diseaseCodes: ['cao_drc_1'],
  acceptedCodes: [],
};

describe('keyed menu calls', () => {
  it('answer what the stateless wrappers answer, until the menu is closed', () => {
    const composition = compose(request);
    expect(composeKeyed('m1', request)).toStrictEqual(composition);
    const applied = applyDiseases(diseases);
    expect(applyDiseasesKeyed('m1', diseases)).toStrictEqual(applied);
    const evaluation = evaluate({ composition, profile: applied.profile });
    expect(evaluateKeyed('m1')).toStrictEqual(evaluation);
    const table = { dayKcal: 600, percentages: { all: 100 } };
    expect(dailyNutrientTableKeyed('m1', table)).toStrictEqual(dailyNutrientTable({ ...table, evaluation, composition }));
    expect(protocolEvaluationKeyed('m1', { protocol: 'cardio_b1' })).toStrictEqual(
      protocolEvaluation({ protocol: 'cardio_b1', evaluation, composition }),
    );
    expect(ratiosKeyed('m1')).toStrictEqual(ratios({ composition }));
    expect(closeMenu('m1')).toEqual({ closed: true });
    expect(() => ratiosKeyed('m1')).toThrow(EngineError);
  });
});
