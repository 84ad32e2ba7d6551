// The ranking by nutrient over the shipped base and 10,000 clinic foods: latency of
// food_ranking as the panel calls it (goal p50 ≤ 20 ms).
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { root } from '../../tests/support/server.js';
import { confirmedUser, startTestServer } from '../../tests/conformance/support.js';

const server = await startTestServer({ PRADELO_SEED_DIR: join(root, 'server/seed'), PRADELO_DB_SYNC: 'normal', PRADELO_RATE_WINDOW_SECONDS: '60' });
try {
  const email = 'foods@bench.test';
  const password = 'Lua1999cao';
  const supabase = await confirmedUser(server, email, password);
  await supabase.auth.signInWithPassword({ email, password });
  const { data: clinicId } = await supabase.rpc('create_clinic', { p_clinic_name: 'Bench', p_full_name: 'Bench', p_crmv: null });
  const kinds = ['alimento', 'alimento', 'alimento', 'racao', 'suplemento'];
  const words = ['Frango', 'Bovino', 'Arroz', 'Batata', 'Sardinha', 'Cenoura', 'Ovo', 'Óleo'];
  for (let start = 0; start < 10_000; start += 50) {
    await Promise.all(Array.from({ length: 50 }, async (_, k) => {
      const i = start + k;
      const { error } = await supabase.rpc('save_food', {
        p_id: randomUUID(), p_base: false,
        p_food: { clinic_id: clinicId, name: `${words[i % words.length]} sintético ${i}`, kind: kinds[i % kinds.length] },
        p_values: { calcio: String((i * 7919) % 2000), proteina: String((i % 50) + 1), ferro: String((i % 97) / 10) },
      });
      if (error) throw new Error(error.message);
    }));
  }
  const calls = [
    { p_nutrient: 'calcio', p_order: 'mais' },
    { p_nutrient: 'calcio', p_order: 'menos', p_type: 'racao' },
    { p_nutrient: 'proteina', p_order: 'mais', p_type: 'g:carnes' },
    { p_nutrient: 'ferro', p_order: 'mais', p_table: 'taco', p_query: 'frango' },
  ];
  const times = [];
  const perCall = calls.map(() => []);
  for (let round = 0; round < 50; round += 1) {
    for (const [i, call] of calls.entries()) {
      const started = performance.now();
      const { error } = await supabase.rpc('food_ranking', { p_clinic: clinicId, p_limit: 300, ...call });
      const took = performance.now() - started;
      times.push(took);
      perCall[i].push(took);
      if (error) throw new Error(error.message);
    }
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)].toFixed(1);
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
  console.log(`food_ranking over the shipped base + 10,000 foods: p50 ${at(0.5)} ms, p95 ${at(0.95)} ms (goal p50 ≤ 20 ms)`);
  console.log(`  by call: ${calls.map((call, i) => `${call.p_nutrient}/${call.p_order}${call.p_type ? `/${call.p_type}` : ''}${call.p_query ? `/"${call.p_query}"` : ''} ${median(perCall[i])} ms`).join(', ')}`);
} finally {
  await server.stop();
}
