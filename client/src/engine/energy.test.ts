import { beforeAll, describe, expect, it } from 'vitest';
import {
  CalculationInputError,
  EngineError,
  activityFactors,
  isBelowObesityReference,
  legacyFactorEnergy,
  loadEngine,
  maintenanceEnergy,
  neonateEnergy,
  neonateMilkVolumes,
  nerMultiple,
  obesityReference,
  type PatientInput,
  restingEnergy,
  scaleByEnergy,
  stomachCapacity,
  suggestedLegacyFactor,
  timeToIdealWeight,
  weaningStage,
  weightChange,
} from './index';
import { formatNumber } from '../ui/format';

beforeAll(() => loadEngine());

describe('restingEnergy through the WebAssembly engine', () => {
  it('gives 70 × weight^0,75, shown as "393,6 kcal" for 10 kg', () => {
    expect(restingEnergy({ weightKg: 10 })).toBe(393.6389276332444);
    expect(`${formatNumber(restingEnergy({ weightKg: 10 }), 1)} kcal`).toBe('393,6 kcal');
  });

  it.each([
    [-5, 'Peso deve ser um número maior que zero (recebido: -5).'],
    [0, 'Peso deve ser um número maior que zero (recebido: 0).'],
    [Number.NaN, 'Peso deve ser um número maior que zero (recebido: NaN).'],
    [Number.NEGATIVE_INFINITY, 'Peso deve ser um número maior que zero (recebido: -Infinity).'],
  ])('refuses %s with a typed error', (weightKg, message) => {
    const call = () => restingEnergy({ weightKg });
    expect(call).toThrow(CalculationInputError);
    expect(call).toThrow(message);
  });

  it('loads once, however many screens ask', async () => {
    await Promise.all([loadEngine(), loadEngine()]);
    expect(restingEnergy({ weightKg: 1 })).toBe(70);
  });
});

describe('engine errors that are not calculation errors', () => {
  it('maps them to EngineError', async () => {
    const { callEngine } = await import('./loader');
    expect(() => callEngine('noSuchOperation', {})).toThrow(EngineError);
  });
});

describe('energy wrappers', () => {
  const rex: PatientInput = { id: 'p-rex', species: 'cao', lifeStage: 'adulto', currentWeightKg: 10, condition: 'castrado' };
  const newborn: PatientInput = { id: 'p-nino', species: 'cao', lifeStage: 'filhote', currentWeightKg: 0.5, ageDays: 3 };
  const heavyDog: PatientInput = { id: 'p-bob', species: 'cao', lifeStage: 'adulto', currentWeightKg: 30, idealWeightKg: 25 };

  it('give the maintenance energy with its formula and omit the legacy fields of other formulas', () => {
    const legacy = maintenanceEnergy({ patient: rex });
    expect(legacy.patientId).toBe('p-rex');
    expect(legacy.factorSource).toBe('Cão: 95 × peso^0,75 (sistema antigo)');
    expect(legacy.energyFactor).toBe(95);
    const neonate = maintenanceEnergy({ patient: newborn });
    expect(neonate.maintenanceKcal).toBe(70);
    expect('energyFactor' in neonate).toBe(false);
  });

  it('reach every energy operation by its name', () => {
    expect(legacyFactorEnergy({ patient: rex, factor: 110 }).weightBasis).toBe('atual');
    expect(nerMultiple({ weightKg: 1, multiplier: 2 })).toBe(140);
    expect(suggestedLegacyFactor({ patient: rex })).toEqual({ patientId: 'p-rex', factor: 95, range: null, fromActivity: false });
    expect(activityFactors({ species: 'gato' }).map((row) => row.id)).toEqual(['nao-castrado', 'castrado-interno', 'ativo']);
    expect(neonateEnergy({ patient: newborn }).feedingsPerDay).toBe(6);
    expect(neonateMilkVolumes({ patient: newborn, kcalPerMl: 2 }).mlPerDayMax).toBe(37.5);
    expect(stomachCapacity({ patientId: 'p-nino', weightKg: 0.4 }).ml).toBe(16);
    expect(weaningStage({ ageDays: 21 })?.goal).toBe('Apresentação alimentar');
    expect(weaningStage({ ageDays: 57 })).toBeNull();
    expect(obesityReference({ patient: { ...heavyDog, idealWeightKg: 16 } }).kcal).toBe(760);
    expect(isBelowObesityReference({ value: 90 })).toBe(true);
    expect(scaleByEnergy({ value: 25, energyFrom: 1000, energyTo: 800 })).toBe(20);
    expect(weightChange({ patientId: 'p-rex', oldKg: 10, newKg: 12 })).toEqual({ patientId: 'p-rex', kg: 2, pct: 20 });
    expect(timeToIdealWeight({ patient: heavyDog, weights: [] })?.currentRate).toBeNull();
    expect(timeToIdealWeight({ patient: { ...heavyDog, currentWeightKg: 25.2 }, weights: [] })).toBeNull();
  });

  it('refuse with the typed error the screens show', () => {
    const call = () => maintenanceEnergy({ patient: { ...rex, condition: 'obeso' } });
    expect(call).toThrow(CalculationInputError);
    expect(call).toThrow('Peso ideal não informado para este paciente.');
  });
});
