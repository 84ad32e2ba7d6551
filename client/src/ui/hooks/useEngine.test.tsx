// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { CalculationInputError, EngineError, PatientMismatchError } from '../../engine/errors';
import { render } from '../testRender';
import { useEngine, type Engine } from './useEngine';

const createEngine = vi.hoisted(() => vi.fn());
vi.mock('@pradelo/engine-wasm', () => ({ default: createEngine }));

const engines: Engine[] = [];
function Calculator({ slot }: { slot: number }) {
  engines[slot] = useEngine();
  return null;
}

const otherPatient = 'Este cálculo recebeu dados de outro paciente. Abra a ficha do paciente de novo.';

describe('useEngine', () => {
  let unmount: () => Promise<void> = async () => {};
  afterEach(() => unmount());

  // These run in order: the page loads its engine once, and a failed load may be tried again.
  test('a failed load is shown in words, and nothing is calculated', async () => {
    createEngine.mockRejectedValueOnce(new Error('Failed to fetch dynamically imported module'));
    ({ unmount } = await render(<Calculator slot={0} />));
    expect([engines[0]!.ready, engines[0]!.loadError]).toEqual([false, 'Sem conexão com o servidor. Verifique a internet.']);
    expect(engines[0]!.calculate(() => 1)).toBeNull();
  });

  test('screens open together share one load of the engine', async () => {
    createEngine.mockResolvedValue({ call: () => '{}' });
    const calls = createEngine.mock.calls.length;
    ({ unmount } = await render(
      <>
        <Calculator slot={0} />
        <Calculator slot={1} />
      </>,
    ));
    await act(async () => undefined);
    expect([createEngine.mock.calls.length - calls, engines[0]!.ready, engines[1]!.ready]).toEqual([1, true, true]);
  });

  test.each([
    ['a result for the patient asked for', () => ({ patientId: 'p1', kcal: 500 }), { result: { patientId: 'p1', kcal: 500 }, error: null }],
    ["a result naming another patient is refused", () => ({ patientId: 'p2', kcal: 500 }), { result: null, error: otherPatient }],
    [
      "the engine's input message is the form's message",
      () => {
        throw new CalculationInputError('Peso atual deve ser maior que zero (recebido: 0).');
      },
      { result: null, error: 'Peso atual deve ser maior que zero (recebido: 0).' },
    ],
    [
      'data of two patients in one calculation',
      () => {
        throw new PatientMismatchError('Cardápio do paciente p2 usado no cálculo do paciente p1');
      },
      { result: null, error: otherPatient },
    ],
  ])('%s', async (_name, run, expected) => {
    ({ unmount } = await render(<Calculator slot={0} />));
    expect(engines[0]!.calculate(run, 'p1')).toEqual(expected);
  });

  test('any other engine failure is a program error and is thrown', async () => {
    ({ unmount } = await render(<Calculator slot={0} />));
    const broken = () => {
      throw new EngineError('Operação desconhecida');
    };
    expect(() => engines[0]!.calculate(broken, 'p1')).toThrow(EngineError);
  });
});
