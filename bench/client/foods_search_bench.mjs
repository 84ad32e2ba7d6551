// The food list's search in Chromium: the WebAssembly engine the client bundles, the shipped base
// plus 10,000 synthetic foods loaded once into its session, then one search per keystroke sending
// only the query and filters, as the list and the menu editor's picker do (goal ≤ 2 ms).
// Usage: node foods_search_bench.mjs <pradelo-engine.mjs>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { root } from '../../tests/support/server.js';
import { enginePage, enginePathArgument, launchChromium } from './support.mjs';

const enginePath = enginePathArgument();
const shipped = readFileSync(join(root, 'server/seed/010_foods.jsonl'), 'utf8')
  .split('\n')
  .filter(Boolean)
  .map((line) => JSON.parse(line));
const words = ['Frango', 'Bovino', 'Arroz', 'Batata', 'Sardinha', 'Cenoura', 'Ovo', 'Óleo', 'Ração', 'Fígado'];
const synthetic = Array.from({ length: 10_000 }, (_, i) => ({
  id: `s${i}`,
  name: `${words[i % words.length]}, sintético ${i}, cozido`,
  kind: i % 5 === 3 ? 'racao' : 'alimento',
  clinic_id: 'c1',
}));
const goalMs = 2;

const browser = await launchChromium();
try {
  const page = await enginePage(browser, enginePath);
  const figures = await page.evaluate(
    async ({ foods, typed }) => {
      const { default: createPradeloEngine } = await import('/engine.mjs');
      const engine = await createPradeloEngine();
      const loadStart = performance.now();
      engine.call('storeFoodIndex', JSON.stringify({ foods, clinicId: 'c1', language: 'pt' }));
      const loadMs = performance.now() - loadStart;
      const search = (keystroke) =>
        engine.call('foodSearch', JSON.stringify({ query: typed.slice(0, keystroke), filters: { listAll: true, table: 'todas' }, limit: 100 }));
      for (let i = 0; i < 50; i++) search((i % typed.length) + 1);
      const times = [];
      for (let round = 0; round < 40; round++) {
        for (let keystroke = 1; keystroke <= typed.length; keystroke++) {
          const start = performance.now();
          search(keystroke);
          times.push(performance.now() - start);
        }
      }
      times.sort((a, b) => a - b);
      return { loadMs, median: times[Math.floor(times.length / 2)], p95: times[Math.ceil(times.length * 0.95) - 1], count: times.length };
    },
    { foods: [...shipped, ...synthetic], typed: 'frango cozido' },
  );
  console.log(`storeFoodIndex in Chromium, ${shipped.length} + ${synthetic.length} foods: ${figures.loadMs.toFixed(0)} ms`);
  console.log(
    `foodSearch per keystroke in Chromium: median ${figures.median.toFixed(2)} ms, p95 ${figures.p95.toFixed(2)} ms over ${figures.count} keystrokes  [goal ≤ ${goalMs} ms]`,
  );
} finally {
  await browser.close();
}
