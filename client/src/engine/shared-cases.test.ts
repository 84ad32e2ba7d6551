// The engine's shared case table (engine/tests/cases) run through the WebAssembly build;
// the native test suite runs the same table, so both builds must give the same answers.
import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { callEngineText, loadEngine } from './loader';

interface SharedCase {
  name: string;
  operation: string;
  input: unknown;
  output?: unknown;
  error?: { type: string; message: string };
}

const casesDir = fileURLToPath(new URL('../../../engine/tests/cases/', import.meta.url));
const cases: SharedCase[] = readdirSync(casesDir)
  .filter((file) => file.endsWith('.json'))
  .flatMap((file) => JSON.parse(readFileSync(casesDir + file, 'utf8')) as SharedCase[]);

beforeAll(() => loadEngine());

describe('shared engine cases in WebAssembly', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const answer: unknown = JSON.parse(callEngineText(c.operation, JSON.stringify(c.input)));
    expect(answer).toStrictEqual(c.error ? { error: c.error } : c.output);
  });
});
