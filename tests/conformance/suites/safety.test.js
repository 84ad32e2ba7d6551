// Prescription safety checks on the server: prescription_safety runs the engine's checks on the
// stored prescription with the rules the caller may see; rules awaiting validation are read by
// content reviewers only, who alone publish them; a patient names only listed conditions/drugs.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { databaseSql, signedInUser, startTestServer } from '../support.js';

const password = 'Lua1999cao';

let server;
let vetA, vetB, reviewer;
let clinicA, patientA;

// Rules, lists and reviewers are kept by the platform's team, outside the API.
const sql = async (text) => databaseSql(server, text);
const userId = async (supabase) => (await supabase.auth.getUser()).data.user.id;

async function inserted(supabase, table, row) {
  const { data, error } = await supabase.from(table).insert(row).select('id').single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data.id;
}

const ids = {
  repeatedA: '00000000-0000-4000-8000-00000000000a',
  pairAB: '00000000-0000-4000-8000-0000000000ab',
  pairBA: '00000000-0000-4000-8000-0000000000ba',
  kidney: '00000000-0000-4000-8000-0000000000c1',
  pending: '00000000-0000-4000-8000-0000000000d1',
  capMg: '00000000-0000-4000-8000-0000000000e1',
  capKg: '00000000-0000-4000-8000-0000000000e2',
};

before(async () => {
  server = await startTestServer();
  vetA = await signedInUser(server, 'vet@a.test', password);
  vetB = await signedInUser(server, 'vet@b.test', password);
  reviewer = await signedInUser(server, 'revisor@pradelo.test', password);
  clinicA = (await vetA.rpc('create_clinic', { p_clinic_name: 'Clínica A', p_full_name: 'Vera', p_crmv: null })).data;
  await vetB.rpc('create_clinic', { p_clinic_name: 'Clínica B', p_full_name: 'Beto', p_crmv: null });
  await sql(`INSERT INTO content_reviewers (user_id) VALUES ('${await userId(reviewer)}');
    INSERT INTO nutra_conditions (code, name, position) VALUES ('drc', 'Doença renal crônica', 1);
    INSERT INTO nutra_drugs (code, name, position) VALUES ('varfarina', 'Varfarina', 1);
    INSERT INTO nutra_alerts (id, nutra_name, target, target_codes, species, severity, message, review_status) VALUES
      ('${ids.pairAB}', 'Alfa', 'nutraceutico', '["Beta"]', 'ambos', 'evitar', 'Alfa e Beta juntos', 'publicado'),
      ('${ids.pairBA}', 'Beta', 'nutraceutico', '["Alfa"]', 'ambos', 'evitar', 'Alfa e Beta juntos', 'publicado'),
      ('${ids.kidney}', 'Alfa', 'condicao', '["drc"]', 'cao', 'contraindicado', 'Alfa na doença renal', 'publicado'),
      ('${ids.pending}', 'Alfa', 'sempre', '[]', 'ambos', 'atencao', 'Alfa em validação', 'em_validacao');
    INSERT INTO nutra_caps (id, nutra_names, species, max_amount, unit, basis, severity, message, review_status) VALUES
      ('${ids.capMg}', '["ZINCO"]', 'ambos', 1000, 'mg', 'absoluto', 'atencao', 'Zinco demais', 'publicado'),
      ('${ids.capKg}', '["SELÊNIO"]', 'ambos', 0.001, 'mg', 'por_kg075', 'evitar', 'Selênio demais', 'publicado');`);
  const tutor = await inserted(vetA, 'tutors', { clinic_id: clinicA, full_name: 'Tutor' });
  patientA = await inserted(vetA, 'patients', { clinic_id: clinicA, tutor_id: tutor, name: 'Rex', species: 'cao' });
});
after(async () => { await server?.stop(); });

async function prescription(items, fields = {}) {
  const nutra = await inserted(vetA, 'nutraceuticals', { clinic_id: clinicA, name: `Catálogo ${Math.random()}`, unit: 'mg' });
  const id = await inserted(vetA, 'prescriptions', { clinic_id: clinicA, patient_id: patientA, issued_on: '2027-01-02', ...fields });
  const rows = items.map((item) => ({ nutraceutical_id: nutra, ...item }));
  const { error } = await vetA.rpc('save_prescription_items', { p_prescription_id: id, p_items: rows });
  assert.equal(error, null, error?.message);
  return id;
}

describe('prescription_safety', () => {
  test('the case table: repeated names, a pair of rules one alert, caps summed across units, per-kg^0.75 without weight', async () => {
    assert.equal((await vetA.from('patients').update({ nutra_conditions: ['drc'] }).eq('id', patientA)).error, null);
    const id = await prescription([
      { name: 'Ômega 3', quantity: 1, unit: 'g' },
      { name: 'omega 3', quantity: 1, unit: 'g' },
      { name: 'Alfa', quantity: 1, unit: 'mg' },
      { name: 'Beta', quantity: 1, unit: 'mg' },
      { name: 'Zinco', quantity: 500, unit: 'mg' },
      { name: 'zinco', quantity: 1, unit: 'g' },
      { name: 'Zinco', quantity: 2, unit: 'cápsula' },
      { name: 'Selênio', quantity: 5, unit: 'mg' },
      { name: 'Bloco livre', free_text: true, nutraceutical_id: '' },
    ]);
    const { data, error } = await vetA.rpc('prescription_safety', { p_rx: id });
    assert.equal(error, null, error?.message);
    const alerts = data.alerts.map((alert) => [alert.severity, alert.name, alert.message]);
    assert.deepEqual(alerts.filter(([, , message]) => message === 'Alfa e Beta juntos').length, 1);
    assert.ok(alerts.some(([severity, , message]) => severity === 'contraindicado' && message === 'Alfa na doença renal'));
    assert.ok(alerts.some(([, name, message]) => name === 'Ômega 3' && message === 'Este nutracêutico aparece mais de uma vez na receita.'), JSON.stringify(alerts));
    assert.ok(!alerts.some(([, , message]) => message === 'Alfa em validação'), 'a pending rule stays hidden from a clinic');
    assert.deepEqual(data.caps.map((cap) => [cap.capId, cap.amount, cap.line]), [[ids.capMg, 1500, 'dose do dia 1500 mg · limite 1000 mg']]);
    assert.equal(data.intake, null);
    assert.equal(data.checked.notChecked, 0);
  });

  test('another clinic is refused', async () => {
    const id = await prescription([{ name: 'Alfa', quantity: 1, unit: 'mg' }]);
    assert.equal((await vetB.rpc('prescription_safety', { p_rx: id })).error?.code, 'P0002');
  });
});

describe('rules awaiting validation', () => {
  test('only content reviewers read and publish them; the kind is a fixed choice', async () => {
    const read = async (caller) => (await caller.from('nutra_alerts').select('id').eq('id', ids.pending)).data;
    assert.deepEqual(await read(vetA), []);
    assert.deepEqual(await read(reviewer), [{ id: ids.pending }]);
    const publish = (caller, kind, status = 'publicado') => caller.rpc('review_nutra_content', { p_kind: kind, p_ids: [ids.pending], p_status: status });
    assert.equal((await publish(vetA, 'alerta')).error?.code, '42501');
    for (const [kind, status] of [['nutra_alerts', 'publicado'], ['alerta; DROP TABLE nutra_alerts', 'publicado'], ['alerta', 'recusado']]) {
      assert.match((await publish(reviewer, kind, status)).error?.code ?? 'accepted', /^22/, `${kind} ${status}`);
    }
    const { data, error } = await publish(reviewer, 'alerta');
    assert.equal(error, null, error?.message);
    assert.deepEqual(data, { updated: 1 });
    assert.deepEqual(await read(vetA), [{ id: ids.pending }]);
    const { data: row } = await reviewer.from('nutra_alerts').select('review_status, reviewed_by, reviewed_at').eq('id', ids.pending).single();
    assert.equal(row.review_status, 'publicado');
    assert.equal(row.reviewed_by, await userId(reviewer));
    assert.ok(row.reviewed_at);
  });
});

test('a patient names only listed conditions and drugs', async () => {
  const update = (fields) => vetA.from('patients').update(fields).eq('id', patientA);
  assert.equal((await update({ nutra_conditions: ['drc'], drugs: ['varfarina'] })).error, null);
  for (const fields of [{ nutra_conditions: ['inventada'] }, { drugs: ['drc'] }, { drugs: [7] }]) {
    assert.equal((await update(fields)).error?.code, '23514', JSON.stringify(fields));
  }
});

test('a rule\'s article link is stored only as an https address', async () => {
  const admin = await signedInUser(server, 'operador@pradelo.test', password);
  await sql(`INSERT INTO platform_admins (user_id) VALUES ('${await userId(admin)}')`);
  const rule = (url) => ({ nutra_name: 'Gama', target: 'sempre', severity: 'atencao', message: 'Gama', url });
  for (const url of ['http://exemplo.org/artigo', 'javascript:alert(1)', 'https://exemplo.org/a b']) {
    assert.equal((await admin.from('nutra_alerts').insert(rule(url))).error?.code, '23514', url);
  }
  assert.equal((await admin.from('nutra_alerts').insert(rule('https://doi.org/10.1000/x'))).error, null);
  const cap = { nutra_names: ['GAMA'], max_amount: 1, unit: 'mg', severity: 'atencao', message: 'Gama', url: 'ftp://x' };
  assert.equal((await admin.from('nutra_caps').insert(cap)).error?.code, '23514');
});
