// Published prescription copies: rx_publish_verification builds the copy from the stored rows
// (a forged copy is ignored), one code per prescription, the time moves only when the content
// does; rx_verify is anonymous, checks the code's shape first and is bounded per address.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { client, signedInUser, sleep, startTestServer } from '../support.js';

const password = 'Lua1999cao';

let server;
let vetA, auxA, vetB, anonymous;
let clinicA, patientA;

async function inserted(supabase, table, row) {
  const { data, error } = await supabase.from(table).insert(row).select('id').single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data.id;
}

const formulaOne = [{ title: 'Articular', route: 'oral', vehicle: 'Cápsulas', qsp: '60 doses', dosage: '1 cápsula 2x ao dia', days: 30, perDay: 2 }];

async function savedPrescription(items) {
  const id = await inserted(vetA, 'prescriptions', { clinic_id: clinicA, patient_id: patientA, issued_on: '2027-01-02', formulas: formulaOne });
  const { error } = await vetA.rpc('save_prescription_items', { p_prescription_id: id, p_items: items });
  assert.equal(error, null, error?.message);
  return id;
}

const publish = (caller, rx, snapshot = {}) => caller.rpc('rx_publish_verification', { p_rx: rx, p_snapshot: snapshot });
const verify = (code) => anonymous.rpc('rx_verify', { p_code: code });

before(async () => {
  server = await startTestServer();
  vetA = await signedInUser(server, 'vet@a.test', password);
  vetB = await signedInUser(server, 'vet@b.test', password);
  clinicA = (await vetA.rpc('create_clinic', { p_clinic_name: 'Clínica A', p_full_name: 'Vera Lima', p_crmv: 'CRMV-SP 1' })).data;
  await vetB.rpc('create_clinic', { p_clinic_name: 'Clínica B', p_full_name: 'Beto', p_crmv: null });
  assert.equal((await vetA.from('clinics').update({ phone: '(11) 5555-0000' }).eq('id', clinicA)).error, null);
  assert.equal((await vetA.from('clinic_invites').insert({ clinic_id: clinicA, email: 'aux@a.test', role: 'auxiliar' })).error, null);
  auxA = await signedInUser(server, 'aux@a.test', password);
  await auxA.rpc('accept_invites');
  const tutor = await inserted(vetA, 'tutors', { clinic_id: clinicA, full_name: 'Tutor' });
  patientA = await inserted(vetA, 'patients', { clinic_id: clinicA, tutor_id: tutor, name: 'Rex', species: 'cao' });
  anonymous = client(server);
});
after(async () => { await server?.stop(); });

describe('rx_publish_verification', () => {
  test('the copy comes from the stored rows: a forged snapshot is ignored, an assistant may publish', async () => {
    const rx = await savedPrescription([
      { name: 'Ômega 3', quantity: 500, unit: 'mg', formula: 1 },
      { name: 'Bloco livre', free_text: true },
    ]);
    const forged = { v: 1, pet: 'Outro', items: [{ name: 'Ômega 3', quantity: 99999, unit: 'mg' }], vet: { name: 'Impostor' } };
    const { data: code, error } = await publish(auxA, rx, forged);
    assert.equal(error, null, error?.message);
    assert.match(code, /^[0-9A-F]{12}$/);
    const { data: seen } = await verify(code);
    assert.equal(seen.status, 'ok');
    assert.deepEqual(Object.keys(seen).sort(), ['clinic_name', 'clinic_phone', 'code', 'issued_on', 'rx', 'status', 'verified_at']);
    assert.equal(seen.clinic_name, 'Clínica A');
    assert.equal(seen.clinic_phone, '(11) 5555-0000');
    assert.equal(seen.issued_on, '2027-01-02');
    // The prescriber is who saved it, not the assistant who printed.
    assert.deepEqual(seen.rx.vet, { name: 'Vera Lima', crmv: 'CRMV-SP 1' });
    assert.equal(seen.rx.pet, 'Rex');
    assert.deepEqual(seen.rx.items, [{ name: 'Ômega 3', quantity: 500, unit: 'mg', formula: 1, administration: null }]);
    assert.equal(seen.rx.formulas[0].endsOn, '2027-01-31');
  });

  test('another clinic and a malformed id are refused', async () => {
    const rx = await savedPrescription([{ name: 'Zinco', quantity: 2, unit: 'mg', formula: 1 }]);
    const foreign = await publish(vetB, rx);
    assert.equal(foreign.error?.code, 'P0002');
    assert.equal((await publish(vetA, 'not-a-uuid')).error?.code !== undefined, true);
  });

  test('one code per prescription; the time moves only when the content changed', async () => {
    const rx = await savedPrescription([{ name: 'Zinco', quantity: 2, unit: 'mg', formula: 1 }]);
    const code = (await publish(vetA, rx)).data;
    const first = (await verify(code)).data.verified_at;
    assert.equal((await publish(vetA, rx)).data, code);
    assert.equal((await verify(code)).data.verified_at, first);
    await vetA.rpc('save_prescription_items', { p_prescription_id: rx, p_items: [{ name: 'Zinco', quantity: 3, unit: 'mg', formula: 1 }] });
    assert.equal((await publish(vetA, rx)).data, code);
    const changed = (await verify(code)).data;
    assert.ok(changed.verified_at > first, `${changed.verified_at} after ${first}`);
    assert.equal(changed.rx.items[0].quantity, 3);
  });
});

describe('rx_verify', () => {
  test('malformed and unknown codes answer a status other than ok', async () => {
    for (const code of ['', 'abcdefabcdef', 'ABCD-EFAB-CDEF', "' OR 1=1 --", 'ABCDEFABCDEF0', null]) {
      const { data, error } = await verify(code);
      assert.equal(error, null, String(code));
      assert.notEqual(data.status, 'ok', String(code));
      assert.deepEqual(Object.keys(data), ['status']);
    }
    assert.equal((await verify('0123456789AB')).data.status, 'nao_encontrado');
  });

  test('a flood from one address is cut off with 429', async () => {
    const answers = (await Promise.all(Array.from({ length: 130 }, () => verify('0123456789AB')))).map(({ status }) => status);
    assert.ok(answers.includes(429), 'the flood is cut off');
    assert.ok(answers.filter((status) => status === 200).length <= 120);
  });
});

test('a code never reaches the log, neither from the page address nor from the check', async () => {
  const rx = await savedPrescription([{ name: 'Zinco', quantity: 2, unit: 'mg', formula: 1 }]);
  const code = (await publish(vetA, rx)).data;
  const grouped = code.match(/.{4}/g).join('-');
  await fetch(`${server.url}/v/${grouped.toLowerCase()}`);
  await fetch(`${server.url}/v/${code}`);
  // Past the flood's window (3 s in these tests), so the check itself is answered.
  await sleep(3100);
  assert.equal((await verify(code)).data.status, 'ok');
  await sleep(300);
  const log = server.output();
  assert.match(log, /GET \/v\/…/);
  for (const form of [code, grouped, grouped.toLowerCase()]) assert.ok(!log.includes(form), form);
});
