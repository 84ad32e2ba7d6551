// The served pages forbid turning text into code (no 'unsafe-eval' in their policy), so the
// engine's glue must start and answer without it. Node refuses the same with this flag.
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';

const engineModule = fileURLToPath(new URL('../../../build/wasm/bin/pradelo-engine.mjs', import.meta.url));

it('the WebAssembly engine loads and answers where text cannot become code', () => {
  const script = `const { default: create } = await import(${JSON.stringify(engineModule)});
const engine = await create();
process.stdout.write(engine.call('operacaoDesconhecida', '{}'));`;
  const run = spawnSync(process.execPath, ['--disallow-code-generation-from-strings', '--input-type=module', '-e', script], {
    encoding: 'utf8',
    timeout: 60_000,
  });
  expect(run.stderr.slice(0, 300)).toBe('');
  expect(JSON.parse(run.stdout)).toHaveProperty('error.message');
});
