// compose of the 30-food menu through the WebAssembly engine under Node, JSON boundary
// included; the same menu as menu_fixture.hpp. Usage: node wasm_bench.mjs <pradelo-engine.mjs>
import { pathToFileURL } from 'node:url';

const { default: createPradeloEngine } = await import(pathToFileURL(process.argv[2]).href);
const engine = await createPradeloEngine();
const catalog = JSON.parse(engine.call('nutrientCatalog', '{}'));
const codes = (Array.isArray(catalog) ? catalog : catalog.nutrients).map((n) => n.code);

const foods = {};
const items = [];
for (let f = 0; f < 30; f++) {
  const per100g = {};
  codes.forEach((code, n) => (per100g[code] = (((f + 1) * (n + 3)) % 97) + 0.5));
  const id = `food-${f}`;
  foods[id] = { id, name: `Alimento ${f}`, per100g };
  items.push({ foodId: id, grams: 10 + f });
}
const base = {
  patient: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 12 },
  menu: { id: 'm1', patientId: 'p1', items },
  options: { atwater: 'padrao' },
};

function time(name, run) {
  for (let i = 0; i < 200; i++) run();
  let iterations = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < 1_000_000_000n) {
    for (let i = 0; i < 100; i++) run();
    iterations += 100;
    elapsed = process.hrtime.bigint() - start;
  }
  const micros = Number(elapsed) / 1000 / iterations;
  console.log(`${name.padEnd(46)} ${micros.toFixed(2).padStart(10)} µs/call  (${iterations} calls)`);
}

const storedInput = JSON.stringify(base);
const fullInput = JSON.stringify({ ...base, foods });
engine.call('storeFoods', JSON.stringify({ foods }));
time('wasm compose, stored foods (JSON)', () => engine.call('compose', storedInput));
time('wasm compose, food map in call (JSON)', () => engine.call('compose', fullInput));
time('wasm restingEnergy (JSON)', () => engine.call('restingEnergy', '{"weightKg":10}'));
// The menu editor's per-keystroke chain through the JSON boundary, as the client calls it.
const profile = {
  id: 'perfil',
  name: 'Cão adulto',
  per1000kcal: codes.filter((c) => c !== 'energia').map((code) => ({ code, min: 1, max: 5000 })),
};
const diseasesInput = { patientId: 'p1', species: 'cao', profile, diseaseCodes: ['cao_drc_1', 'cao_cardio_leve'], acceptedCodes: [] };
time('wasm menu editor chain (JSON)', () => {
  const composition = JSON.parse(engine.call('compose', storedInput));
  const applied = JSON.parse(engine.call('applyDiseases', JSON.stringify(diseasesInput)));
  const evaluation = JSON.parse(engine.call('evaluate', JSON.stringify({ composition, profile: applied.profile })));
  engine.call('dailyNutrientTable', JSON.stringify({ evaluation, composition, dayKcal: 800, percentages: { all: 100 } }));
  engine.call('protocolEvaluation', JSON.stringify({ protocol: 'cardio_b1', evaluation, composition }));
});
// The same chain with the menu open in the engine session under a key: each call sends only
// the key and its own inputs. "answers read" also parses every answer, as the editor does to
// show them; the stateless line above parses only the three it must send back.
{
  const keyedCompose = JSON.stringify({ ...base, sessionKey: 'm1' });
  const keyedDiseases = JSON.stringify({ ...diseasesInput, sessionKey: 'm1' });
  const keyedEvaluate = JSON.stringify({ sessionKey: 'm1' });
  const keyedTable = JSON.stringify({ sessionKey: 'm1', dayKcal: 800, percentages: { all: 100 } });
  const keyedProtocol = JSON.stringify({ sessionKey: 'm1', protocol: 'cardio_b1' });
  const keyedChain = (read) => {
    const answers = [
      engine.call('compose', keyedCompose),
      engine.call('applyDiseases', keyedDiseases),
      engine.call('evaluate', keyedEvaluate),
      engine.call('dailyNutrientTable', keyedTable),
      engine.call('protocolEvaluation', keyedProtocol),
    ];
    if (read) answers.forEach((answer) => JSON.parse(answer));
  };
  time('wasm menu editor chain, keyed', () => keyedChain(false));
  time('wasm menu editor chain, keyed, answers read', () => keyedChain(true));
  engine.call('closeMenu', JSON.stringify({ sessionKey: 'm1' }));
}
const patient = JSON.stringify({ patient: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 10, condition: 'castrado' } });
time('wasm maintenanceEnergy (JSON)', () => engine.call('maintenanceEnergy', patient));
// The food list and picker: the shipped base plus 10,000 synthetic foods held in the session,
// loaded once, then one search per keystroke sending only the query (goal ≤ 2 ms a keystroke).
{
  const { readFileSync } = await import('node:fs');
  const shipped = readFileSync(new URL('../../server/seed/010_foods.jsonl', import.meta.url), 'utf8')
    .split('\n').filter(Boolean).map((line) => JSON.parse(line));
  const words = ['Frango', 'Bovino', 'Arroz', 'Batata', 'Sardinha', 'Cenoura', 'Ovo', 'Óleo', 'Ração', 'Fígado'];
  const synthetic = Array.from({ length: 10_000 }, (_, i) => ({
    id: `s${i}`, name: `${words[i % words.length]}, sintético ${i}, cozido`, kind: i % 5 === 3 ? 'racao' : 'alimento', clinic_id: 'c1',
  }));
  const rows = JSON.stringify({ foods: [...shipped, ...synthetic], clinicId: 'c1', language: 'pt' });
  const loadStart = process.hrtime.bigint();
  engine.call('storeFoodIndex', rows);
  console.log(`${'wasm storeFoodIndex, 743 + 10,000 foods'.padEnd(40)} ${(Number(process.hrtime.bigint() - loadStart) / 1e6).toFixed(1).padStart(10)} ms`);
  const typed = 'frango cozido';
  let keystroke = 0;
  time('wasm foodSearch per keystroke (JSON)', () => {
    keystroke = (keystroke % typed.length) + 1;
    engine.call('foodSearch', JSON.stringify({ query: typed.slice(0, keystroke), filters: { listAll: true, table: 'todas' }, limit: 100 }));
  });
}
