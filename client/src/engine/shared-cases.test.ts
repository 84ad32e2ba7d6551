// The engine's shared case table (engine/tests/cases) run through the WebAssembly build;
// the native test suite runs the same table, so both builds must give the same answers.
import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { callEngineText, loadEngine } from './loader';

interface SharedStep {
  operation: string;
  input: unknown;
  output?: unknown;
  error?: { type: string; message: string };
  sameAs?: { operation: string; input: unknown };
}

interface SharedCase {
  name: string;
  steps?: SharedStep[];
  operation: string;
  input: unknown;
  output?: unknown;
  error?: { type: string; message: string };
}

const casesDir = fileURLToPath(new URL('../../../engine/tests/cases/', import.meta.url));
const allCases: SharedCase[] = readdirSync(casesDir)
  .filter((file) => file.endsWith('.json'))
  .flatMap((file) => JSON.parse(readFileSync(casesDir + file, 'utf8')) as SharedCase[]);
const cases = allCases.filter((c) => !c.steps);
const sessionCases = allCases.filter((c) => c.steps);

beforeAll(() => loadEngine());

describe('shared engine cases in WebAssembly', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const answer: unknown = JSON.parse(callEngineText(c.operation, JSON.stringify(c.input)));
    expect(answer).toStrictEqual(c.error ? { error: c.error } : c.output);
  });
});

// Steps run in order in the module's one session; a step with a stateless twin must answer
// its text byte for byte (the twin's input carries everything, so the session does not matter).
describe('shared engine session cases in WebAssembly', () => {
  it.each(sessionCases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    for (const step of c.steps ?? []) {
      const text = callEngineText(step.operation, JSON.stringify(step.input));
      if (step.sameAs) {
        expect(text, step.operation).toBe(callEngineText(step.sameAs.operation, JSON.stringify(step.sameAs.input)));
      } else {
        expect(JSON.parse(text), step.operation).toStrictEqual(step.error ? { error: step.error } : step.output);
      }
    }
  });
});
