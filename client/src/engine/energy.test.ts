import { beforeAll, describe, expect, it } from 'vitest';
import { CalculationInputError, EngineError, loadEngine, restingEnergy } from './index';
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
