// The query grammar, writes, errors and access rules through the official library's
// from() builder against the real schema.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, describe, test } from 'node:test';
import { client, publicKey, signJwt, startTestServer, signedInUser } from '../support.js';

let server;
let vet;       // admin of clinic A
let helper;    // auxiliar of clinic A
let rival;     // admin of clinic B
let clinicA;
let clinicB;
const password = 'Lua1999cao';

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'vet@a.test', password);
  rival = await signedInUser(server, 'vet@b.test', password);
  clinicA = (await vet.rpc('create_clinic', { p_clinic_name: 'Clínica A', p_full_name: 'Vera', p_crmv: null })).data;
  clinicB = (await rival.rpc('create_clinic', { p_clinic_name: 'Clínica B', p_full_name: 'Beto', p_crmv: null })).data;
  assert.equal((await vet.from('clinic_invites').insert({ clinic_id: clinicA, email: 'aux@a.test', role: 'auxiliar' })).error, null);
  helper = await signedInUser(server, 'aux@a.test', password);
  await helper.rpc('accept_invites');

  const tutors = await vet.from('tutors').insert([
    { clinic_id: clinicA, full_name: 'Ana Souza', phone: '11 9999' },
    { clinic_id: clinicA, full_name: 'bruno lima', email: 'b@x.test' },
    { clinic_id: clinicA, full_name: 'Carla Dias', active: false },
  ], { defaultToNull: false }).select('id, full_name');
  assert.equal(tutors.error, null);
  const byName = Object.fromEntries(tutors.data.map((t) => [t.full_name, t.id]));
  const patients = await vet.from('patients').insert([
    { clinic_id: clinicA, tutor_id: byName['Ana Souza'], name: 'Rex', species: 'cao', diseases: ['renal', 'obesidade'], ideal_weight_kg: 12.5 },
    { clinic_id: clinicA, tutor_id: byName['Ana Souza'], name: 'Mimi', species: 'gato', diseases: [] },
    { clinic_id: clinicA, tutor_id: byName['bruno lima'], name: 'Thor', species: 'cao', birth_date: '2020-05-01', diseases: ['renal'] },
  ]).select('id, name');
  assert.equal(patients.error, null);
  const rex = patients.data.find((p) => p.name === 'Rex').id;
  assert.equal((await vet.from('patient_weights').insert([
    { clinic_id: clinicA, patient_id: rex, measured_on: '2026-01-10', weight_kg: 14.2, body_score: 6 },
    { clinic_id: clinicA, patient_id: rex, measured_on: '2026-03-10', weight_kg: 13.1, body_score: 5 },
  ])).error, null);
  assert.equal((await rival.from('tutors').insert({ clinic_id: clinicB, full_name: 'Zeca' })).error, null);
});
after(async () => { await server?.stop(); });

describe('reads', () => {
  test('filters, logic, order and embeds', async () => {
    const names = async (query) => {
      const { data, error } = await query;
      assert.equal(error, null);
      return data.map((row) => row.name ?? row.full_name);
    };
    const patients = () => vet.from('patients').select('name').eq('clinic_id', clinicA);
    const cases = [
      [patients().order('name'), ['Mimi', 'Rex', 'Thor']],
      [patients().eq('species', 'cao').order('name', { ascending: false }), ['Thor', 'Rex']],
      [patients().neq('species', 'cao'), ['Mimi']],
      [patients().in('name', ['Rex', 'Mimi', 'Nada']).order('name'), ['Mimi', 'Rex']],
      [patients().ilike('name', 'r%'), ['Rex']],
      [patients().like('name', '%h%'), ['Thor']],
      [patients().is('birth_date', null).order('name'), ['Mimi', 'Rex']],
      [patients().not('birth_date', 'is', null), ['Thor']],
      [patients().gt('ideal_weight_kg', 10), ['Rex']],
      [patients().contains('diseases', ['renal']).order('name'), ['Rex', 'Thor']],
      [patients().containedBy('diseases', ['renal']).order('name'), ['Mimi', 'Thor']],
      [patients().or('name.eq.Mimi,and(species.eq.cao,birth_date.gte.2020-01-01)').order('name'), ['Mimi', 'Thor']],
      [patients().order('birth_date', { ascending: true, nullsFirst: false }).order('name'), ['Thor', 'Mimi', 'Rex']],
      [patients().order('name').range(1, 1), ['Rex']],
      [vet.from('tutors').select('full_name').order('full_name'), ['Ana Souza', 'bruno lima', 'Carla Dias']],
    ];
    for (const [query, expected] of cases) assert.deepEqual(await names(query), expected);

    const { data } = await vet.from('patients')
      .select('name, dono:tutors(full_name), patient_weights(weight_kg, measured_on)')
      .eq('name', 'Rex')
      .order('measured_on', { referencedTable: 'patient_weights', ascending: false });
    assert.equal(data[0].dono.full_name, 'Ana Souza');
    assert.equal(data[0].patient_weights.length, 2);
    const { data: tutor } = await vet.from('tutors').select('full_name, patients(name)').eq('full_name', 'Ana Souza').single();
    assert.deepEqual(tutor.patients.map((p) => p.name).sort(), ['Mimi', 'Rex']);
  });

  test('counts, ranges, head and singular answers', async () => {
    const counted = await vet.from('patients').select('id', { count: 'exact' }).range(0, 1);
    assert.equal(counted.count, 3);
    assert.equal(counted.data.length, 2);
    const head = await vet.from('patients').select('*', { count: 'exact', head: true });
    assert.equal(head.count, 3);
    assert.equal(head.data, null);

    const none = await vet.from('patients').select('id').eq('name', 'Ninguém').single();
    assert.equal(none.error.code, 'PGRST116');
    assert.match(none.error.details, /0 rows/);
    const maybe = await vet.from('patients').select('id').eq('name', 'Ninguém').maybeSingle();
    assert.deepEqual([maybe.data, maybe.error], [null, null]);
    const many = await vet.from('patients').select('id').single();
    assert.equal(many.error.code, 'PGRST116');
  });

  test('unknown tables and columns are errors, not guesses', async () => {
    assert.equal((await vet.from('nada').select('*')).error.code, 'PGRST205');
    assert.match((await vet.from('patients').select('nome')).error.code, /42703|PGRST/);
    assert.equal((await vet.from('auth_users').select('*')).error.code, 'PGRST205');
  });
});

describe('writes', () => {
  test('client ids make a replayed insert count once; upsert merges', async () => {
    const id = randomUUID();
    const row = { id, clinic_id: clinicA, full_name: 'Dora' };
    const first = await vet.from('tutors').upsert(row, { onConflict: 'id', ignoreDuplicates: true }).select('id');
    assert.deepEqual(first.data, [{ id }]);
    const replay = await vet.from('tutors').upsert(row, { onConflict: 'id', ignoreDuplicates: true }).select('id');
    assert.deepEqual(replay.data, []);
    const merged = await vet.from('tutors').upsert({ ...row, full_name: 'Dora Melo' }, { onConflict: 'id' }).select('full_name');
    assert.deepEqual(merged.data, [{ full_name: 'Dora Melo' }]);
    const duplicate = await vet.from('tutors').insert(row);
    assert.equal(duplicate.error.code, '23505');
  });

  test('updates keep updated_at and updated_by; named checks reach the client', async () => {
    const { data: [tutor] } = await vet.from('tutors').select('id, updated_at').eq('full_name', 'Ana Souza');
    const updated = await vet.from('tutors').update({ phone: '11 8888', updated_by: randomUUID() }).eq('id', tutor.id).select('phone, updated_at, updated_by');
    assert.equal(updated.data[0].phone, '11 8888');
    assert.notEqual(updated.data[0].updated_at, tutor.updated_at);
    assert.equal(updated.data[0].updated_by, (await vet.auth.getUser()).data.user.id);

    const { data: [rex] } = await vet.from('patients').select('id').eq('name', 'Rex');
    const badWeight = await vet.from('patient_weights').insert({ clinic_id: clinicA, patient_id: rex.id, measured_on: '2026-04-01', weight_kg: 0 });
    assert.match(badWeight.error.message, /weight_kg_check/);
    const badScore = await vet.from('patient_weights').insert({ clinic_id: clinicA, patient_id: rex.id, measured_on: '2026-04-01', weight_kg: 3, body_score: 12 });
    assert.match(badScore.error.message, /body_score_check/);
  });

  test('two writes of a row at the same moment get different stamps; a write conditioned on the old stamp finds the change', async () => {
    const { data: [tutor] } = await vet.from('tutors').insert({ clinic_id: clinicA, full_name: 'Carimbo' }).select('id, updated_at');
    const stamps = new Set([tutor.updated_at]);
    for (let pair = 0; pair < 100; pair += 1) {
      const both = await Promise.all([0, 1].map((side) =>
        vet.from('tutors').update({ phone: `${pair}-${side}` }).eq('id', tutor.id).select('updated_at')));
      for (const { data, error } of both) {
        assert.equal(error, null);
        stamps.add(data[0].updated_at);
      }
    }
    assert.equal(stamps.size, 201);
    const stale = await vet.from('tutors').update({ phone: 'tarde' }).eq('id', tutor.id).eq('updated_at', tutor.updated_at).select('id');
    assert.deepEqual(stale.data, []);
  });

  test('a write without a filter is refused; delete returns the removed rows', async () => {
    const unfiltered = await vet.from('tutors').delete();
    assert.ok(unfiltered.error);
    const { data: [carla] } = await vet.from('tutors').select('id').eq('full_name', 'Carla Dias');
    const removed = await vet.from('tutors').delete().eq('id', carla.id).select('id');
    assert.deepEqual(removed.data, [{ id: carla.id }]);
  });
});

describe('access', () => {
  test('another clinic sees and changes nothing, by any path', async () => {
    assert.deepEqual((await rival.from('patients').select('id')).data, []);
    assert.deepEqual((await rival.from('tutors').select('full_name')).data, [{ full_name: 'Zeca' }]);
    const { data: [rex] } = await vet.from('patients').select('id').eq('name', 'Rex');
    const update = await rival.from('patients').update({ name: 'Roubado' }).eq('id', rex.id).select('id');
    assert.deepEqual(update.data, []);
    const remove = await rival.from('patients').delete().eq('id', rex.id).select('id');
    assert.deepEqual(remove.data, []);
    const insert = await rival.from('tutors').insert({ clinic_id: clinicA, full_name: 'Intruso' });
    assert.equal(insert.error.code, '42501');
    const embed = await rival.from('tutors').select('full_name, patients(name)');
    assert.deepEqual(embed.data, [{ full_name: 'Zeca', patients: [] }]);
    assert.equal((await vet.from('patients').select('name').eq('id', rex.id).single()).data.name, 'Rex');
  });

  test('an auxiliar reads and prints but writes nothing', async () => {
    assert.equal((await helper.from('patients').select('id')).data.length, 3);
    const insert = await helper.from('tutors').insert({ clinic_id: clinicA, full_name: 'Novo' });
    assert.equal(insert.error.code, '42501');
    const update = await helper.from('patients').update({ name: 'X' }).eq('clinic_id', clinicA).select('id');
    assert.deepEqual(update.data, []);
    const raise = await helper.from('clinic_members').update({ role: 'admin' }).eq('clinic_id', clinicA).select('role');
    assert.deepEqual(raise.data, [], 'a member cannot raise its own role');
  });

  test('anonymous callers read nothing; an expired token answers 401 JWT expired', async () => {
    assert.deepEqual((await client(server).from('patients').select('id')).data, []);
    const insert = await client(server).from('tutors').insert({ clinic_id: clinicA, full_name: 'Anon' });
    assert.equal(insert.error.code, '42501');

    const { data: { session } } = await vet.auth.getSession();
    const claims = JSON.parse(Buffer.from(session.access_token.split('.')[1], 'base64url'));
    const now = Math.floor(Date.now() / 1000);
    const expired = signJwt({ alg: 'HS256', typ: 'JWT' }, { ...claims, exp: now - 60, iat: now - 3660 });
    const response = await fetch(`${server.url}/rest/v1/patients?select=id`, { headers: { apikey: publicKey, authorization: `Bearer ${expired}` } });
    assert.equal(response.status, 401);
    assert.deepEqual(await response.json(), { code: 'PGRST303', details: null, hint: null, message: 'JWT expired' });
  });
});
