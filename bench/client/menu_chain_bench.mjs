// The menu editor's per-keystroke engine chain in Chromium: compose → disease profile → evaluate
// → daily nutrient table → protocol, for a 30-food menu where every food has every catalogue
// nutrient (the menu of engine/bench/menu_fixture.hpp), through the WebAssembly engine the
// client bundles. Printed stateless (each answer sent back as the next input) and keyed (the
// menu open in the engine session); goal ≤ 1 ms keyed.
// Usage: node menu_chain_bench.mjs <pradelo-engine.mjs>
import { enginePage, enginePathArgument, launchChromium } from './support.mjs';

const enginePath = enginePathArgument();
const goalMs = 1;

const browser = await launchChromium();
try {
  const page = await enginePage(browser, enginePath);
  const figures = await page.evaluate(async () => {
    const { default: createPradeloEngine } = await import('/engine.mjs');
    const engine = await createPradeloEngine();
    const catalog = JSON.parse(engine.call('nutrientCatalog', '{}'));
    const codes = (Array.isArray(catalog) ? catalog : catalog.nutrients).map((n) => n.code);
    const foods = {};
    const items = [];
    for (let f = 0; f < 30; f++) {
      const per100g = {};
      codes.forEach((code, n) => (per100g[code] = (((f + 1) * (n + 3)) % 97) + 0.5));
      foods[`food-${f}`] = { id: `food-${f}`, name: `Alimento ${f}`, per100g };
      items.push({ foodId: `food-${f}`, grams: 10 + f });
    }
    engine.call('storeFoods', JSON.stringify({ foods }));
    const base = {
      patient: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 12 },
      menu: { id: 'm1', patientId: 'p1', items },
      options: { atwater: 'padrao' },
    };
    const profile = {
      id: 'perfil',
      name: 'Cão adulto',
      per1000kcal: codes.filter((c) => c !== 'energia').map((code) => ({ code, min: 1, max: 5000 })),
    };
    const diseases = { patientId: 'p1', species: 'cao', profile, diseaseCodes: ['cao_drc_1', 'cao_cardio_leve'], acceptedCodes: [] };
    // Each keystroke changes one item's grams, as typing in the editor does.
    const composeInput = (keystroke, key) => {
      const menu = { ...base.menu, items: items.map((item, i) => (i === keystroke % 30 ? { ...item, grams: 10 + (keystroke % 50) } : item)) };
      return JSON.stringify(key ? { ...base, menu, sessionKey: key } : { ...base, menu });
    };
    const stateless = (keystroke) => {
      const composition = JSON.parse(engine.call('compose', composeInput(keystroke)));
      const applied = JSON.parse(engine.call('applyDiseases', JSON.stringify(diseases)));
      const evaluation = JSON.parse(engine.call('evaluate', JSON.stringify({ composition, profile: applied.profile })));
      JSON.parse(engine.call('dailyNutrientTable', JSON.stringify({ evaluation, composition, dayKcal: 800, percentages: { all: 100 } })));
      JSON.parse(engine.call('protocolEvaluation', JSON.stringify({ protocol: 'cardio_b1', evaluation, composition })));
    };
    const keyedDiseases = JSON.stringify({ ...diseases, sessionKey: 'm1' });
    const keyed = (keystroke) => {
      // Every answer is read, as the editor's panels read them.
      JSON.parse(engine.call('compose', composeInput(keystroke, 'm1')));
      JSON.parse(engine.call('applyDiseases', keyedDiseases));
      JSON.parse(engine.call('evaluate', '{"sessionKey":"m1"}'));
      JSON.parse(engine.call('dailyNutrientTable', '{"sessionKey":"m1","dayKcal":800,"percentages":{"all":100}}'));
      JSON.parse(engine.call('protocolEvaluation', '{"sessionKey":"m1","protocol":"cardio_b1"}'));
    };
    const measure = (run, rounds) => {
      for (let i = 0; i < 50; i++) run(i);
      const times = [];
      for (let i = 0; i < rounds; i++) {
        const start = performance.now();
        run(i);
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return { median: times[Math.floor(times.length / 2)], p95: times[Math.ceil(times.length * 0.95) - 1], count: times.length };
    };
    const result = { stateless: measure(stateless, 200), keyed: measure(keyed, 1000) };
    engine.call('closeMenu', '{"sessionKey":"m1"}');
    return result;
  });
  const line = (name, f) =>
    console.log(`${name.padEnd(44)} median ${f.median.toFixed(2)} ms, p95 ${f.p95.toFixed(2)} ms over ${f.count} keystrokes`);
  line('menu editor chain in Chromium, stateless', figures.stateless);
  line('menu editor chain in Chromium, keyed', figures.keyed);
  console.log(`  [goal keyed ≤ ${goalMs} ms]`);
} finally {
  await browser.close();
}
