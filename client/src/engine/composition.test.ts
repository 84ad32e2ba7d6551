import { beforeAll, describe, expect, it } from 'vitest';
import { clearFoods, compose, PatientMismatchError, loadEngine, storeFoods, type ComposeInput } from './index';

beforeAll(() => loadEngine());

const request: ComposeInput = {
  patient: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 10 },
  menu: { id: 'm1', patientId: 'p1', items: [{ foodId: 'f1', grams: 50 }] },
};

describe('compose through the WebAssembly engine', () => {
  it('uses the foods kept in the engine when the call sends only ids and grams', () => {
    storeFoods({ foods: { f1: { id: 'f1', name: 'Frango', per100g: { proteina: 20, gordura_total: 10 } } } });
    const composition = compose(request);
    expect(composition.totals).toEqual({ proteina: 10, gordura_total: 5 });
    expect(composition.energyKcal).toBe(77.5);
    clearFoods();
    expect(compose(request).missingFoods).toEqual(['f1']);
  });

  it('refuses a menu of another patient with a typed error', () => {
    const call = () => compose({ ...request, menu: { ...request.menu, patientId: 'p2' } });
    expect(call).toThrow(PatientMismatchError);
    expect(call).toThrow('Cardápio do paciente p2 usado no cálculo do paciente p1');
  });
});
