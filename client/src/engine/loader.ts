import type { PradeloEngineModule } from '@pradelo/engine-wasm';
import { type EngineErrorPayload, EngineError, errorFromPayload } from './errors';

let instance: PradeloEngineModule | undefined;
let loading: Promise<void> | undefined;

/**
 * Loads the WebAssembly engine once; later calls share the same load. The module is fetched on
 * first use, so the sign-in screen does not wait for it; a failed load may be tried again.
 */
export function loadEngine(): Promise<void> {
  loading ??= import('@pradelo/engine-wasm')
    .then(({ default: createPradeloEngine }) => createPradeloEngine())
    .then((module) => {
      instance = module;
    })
    .catch((error: unknown) => {
      loading = undefined;
      throw error;
    });
  return loading;
}

function isErrorAnswer(value: unknown): value is { error: EngineErrorPayload } {
  return typeof value === 'object' && value !== null && 'error' in value;
}

// JSON has no NaN or Infinity; sending them as their String() text keeps the engine's
// message exact ("recebido: NaN") instead of the "null" JSON would make of them.
function keepNonFiniteNumbers(_key: string, value: unknown): unknown {
  return typeof value === 'number' && !Number.isFinite(value) ? String(value) : value;
}

/** Runs one engine operation; engine errors come back as typed exceptions. */
export function callEngine<Result>(operation: string, input: object): Result {
  if (!instance) throw new EngineError('O motor de cálculo ainda não foi carregado.');
  const answer: unknown = JSON.parse(instance.call(operation, JSON.stringify(input, keepNonFiniteNumbers)));
  if (isErrorAnswer(answer)) throw errorFromPayload(answer.error);
  return answer as Result;
}

/** Raw JSON call, for tests that compare the engine's own output text. */
export function callEngineText(operation: string, inputJson: string): string {
  if (!instance) throw new EngineError('O motor de cálculo ainda não foi carregado.');
  return instance.call(operation, inputJson);
}
