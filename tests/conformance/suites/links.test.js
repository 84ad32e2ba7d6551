// Printouts shared with a patient's owner by link: the server makes the token and cleans the
// sheets, the owner opens the link without signing in, and after the insert only the
// revocation changes.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { client, databaseSql, startTestServer, signedInUser } from '../support.js';

let server;
let vet;
let helper;  // auxiliar of the clinic
let rival;   // veterinarian of another clinic
let owner;   // nobody signed in
let clinic;
let patient;
const password = 'Lua1999cao';

async function newLink(fields = {}) {
  const { data, error } = await vet.from('tutor_links')
    .insert({ clinic_id: clinic, patient_id: patient.id, kind: 'cardapio', title: 'Cardápio', html: '<p>Frango 100 g</p>', ...fields })
    .select().single();
  assert.equal(error, null, error?.message);
  return data;
}

const view = async (token, as = owner) => {
  const { data, error } = await as.rpc('tutor_link_view', { p_token: token });
  assert.equal(error, null, error?.message);
  return data;
};

// The clock cannot be moved from outside, so an expiry is set in the database itself.
function expire(id) {
  databaseSql(server, `UPDATE tutor_links SET expires_at = '2020-01-01T00:00:00.000Z' WHERE id = '${id}'`);
}

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'links@a.test', password);
  rival = await signedInUser(server, 'links@b.test', password);
  owner = client(server);
  clinic = (await vet.rpc('create_clinic', { p_clinic_name: 'Clínica Sol', p_full_name: 'Vera', p_crmv: null })).data;
  await vet.from('clinics').update({ phone: '(11) 98888-7777' }).eq('id', clinic);
  await rival.rpc('create_clinic', { p_clinic_name: 'Outra', p_full_name: 'Beto', p_crmv: null });
  assert.equal((await vet.from('clinic_invites').insert({ clinic_id: clinic, email: 'aux@links.test', role: 'auxiliar' })).error, null);
  helper = await signedInUser(server, 'aux@links.test', password);
  await helper.rpc('accept_invites');
  patient = (await vet.from('patients').insert({ clinic_id: clinic, name: 'Rex', species: 'cao' }).select().single()).data;
});
after(async () => { await server?.stop(); });

test('hostile sheet markup is stored clean, and the token is the server\'s', async () => {
  const hostile = '<div class="sheet" onclick="steal()"><h2>Cardápio</h2><script>alert(1)</script>'
    + '<img src="https://tracker.example/p.png"><a href="&#106;avascript:alert(1)">ver</a>'
    + '<p style="color: red; background: url(https://x.example/a)">Frango</p><iframe src="https://x.example"></iframe></div>';
  const link = await newLink({ html: hostile });
  assert.equal(link.html, '<div class="sheet"><h2>Cardápio</h2><a>ver</a><p style="color: red">Frango</p></div>');
  assert.match(link.token, /^[0-9a-f]{40}$/);
  assert.equal(Date.parse(link.expires_at) - Date.parse(link.created_at) > 179 * 86400_000, true);

  const chosen = await vet.from('tutor_links').insert({ clinic_id: clinic, patient_id: patient.id, kind: 'receita', html: '<p>x</p>', token: 'a'.repeat(40) });
  assert.equal(chosen.error?.code, '42501');
  const backdated = await newLink({ created_at: '2000-01-01T00:00:00.000Z', revoked_at: '1999-01-01T00:00:00.000Z' });
  assert.ok(Date.parse(backdated.created_at) > Date.parse('2026-01-01'));
  assert.ok(Date.parse(backdated.revoked_at) >= Date.parse(backdated.created_at));
  const unknownKind = await vet.from('tutor_links').insert({ clinic_id: clinic, patient_id: patient.id, kind: 'outro', html: '<p>x</p>' });
  assert.equal(unknownKind.error?.code, '23514');
  const byHelper = await helper.from('tutor_links').insert({ clinic_id: clinic, patient_id: patient.id, kind: 'receita', html: '<p>x</p>' });
  assert.equal(byHelper.error?.code, '42501');
});

test('the owner\'s view: ok with the sheets and the clinic, then expired, turned off or unknown', async () => {
  const link = await newLink({ plan: { meals: 2 } });
  const seen = await view(link.token);
  // The owner's page reads more (entries, vaccines, printouts…); their rules are in owner_page.test.js.
  const { docs, diet_plan: dietPlan, rx_plan: rxPlan, entries, checkin_days: checkinDays, meal_days: mealDays, counts, vaccines, cheers,
    pet_photo: petPhoto, ...base } = seen;
  assert.deepEqual([docs.find((d) => d.this).current, dietPlan, rxPlan, entries, checkinDays, mealDays, counts, vaccines, cheers, petPhoto],
    [true, { meals: 2 }, null, [], [], [], {}, [], [], null]);
  assert.deepEqual(
    { ...base, created_at: undefined, expires_at: undefined },
    { status: 'ok', kind: 'cardapio', title: 'Cardápio', plan: { meals: 2 }, html: '<p>Frango 100 g</p>', newer: false,
      pet_name: 'Rex', species: 'cao', clinic_name: 'Clínica Sol', clinic_phone: '(11) 98888-7777', preview: false,
      created_at: undefined, expires_at: undefined });
  assert.equal(seen.created_at, link.created_at);

  const expiring = await newLink();
  expire(expiring.id);
  assert.equal((await view(expiring.token)).status, 'expirado');

  const revoked = await newLink();
  const { data, error } = await vet.from('tutor_links').update({ revoked_at: '1999-01-01T00:00:00.000Z' }).eq('id', revoked.id).select();
  assert.equal(error, null);
  // The server's time, not the client's.
  assert.ok(Date.parse(data[0].revoked_at) > Date.parse(revoked.created_at) - 1000);
  const off = await view(revoked.token);
  assert.equal(off.status, 'desativado');
  assert.equal(off.clinic_name, 'Clínica Sol');
  assert.equal(off.html, undefined);

  for (const token of ['f'.repeat(40), 'nao-e-um-token', '']) assert.equal((await view(token)).status, 'nao_encontrado');
});

test('a revocation is never undone and is the only change after the insert', async () => {
  const link = await newLink();
  const first = (await vet.from('tutor_links').update({ revoked_at: new Date().toISOString() }).eq('id', link.id).select().single()).data;
  const cleared = await vet.from('tutor_links').update({ revoked_at: null }).eq('id', link.id).select().single();
  assert.equal(cleared.error, null);
  assert.equal(cleared.data.revoked_at, first.revoked_at);
  const edited = await vet.from('tutor_links').update({ html: '<p>outra</p>' }).eq('id', link.id);
  assert.equal(edited.error?.code, '42501');
  const replaced = await vet.from('tutor_links').upsert({ ...link, token: undefined, expires_at: undefined, first_opened_at: undefined,
    last_opened_at: undefined, open_count: undefined, html: '<p>outra</p>' });
  assert.equal(replaced.error?.code, '42501');
});

test('openings are counted once per half hour, never in the clinic\'s preview, and a newer link is told', async () => {
  const link = await newLink({ source_id: crypto.randomUUID() });
  const preview = await view(link.token, vet);
  assert.equal(preview.preview, true);
  const read = async () => (await vet.from('tutor_links').select('open_count, first_opened_at, last_opened_at').eq('id', link.id).single()).data;
  assert.deepEqual(await read(), { open_count: 0, first_opened_at: null, last_opened_at: null });
  await view(link.token);
  await view(link.token, rival);  // not a member: counts as the owner
  const counted = await read();
  assert.equal(counted.open_count, 1);
  assert.equal(counted.first_opened_at, counted.last_opened_at);

  await newLink({ source_id: link.source_id });
  assert.equal((await view(link.token)).newer, true);
});

test('another clinic can neither read nor revoke a link', async () => {
  const link = await newLink();
  const { data, error } = await rival.from('tutor_links').update({ revoked_at: new Date().toISOString() }).eq('id', link.id).select();
  assert.equal(error, null);
  assert.deepEqual(data, []);
  assert.equal((await view(link.token)).status, 'ok');
  assert.deepEqual((await rival.from('tutor_links').select('id').eq('id', link.id)).data, []);
});

test('a signature is a PNG data URL under 1 MB', async () => {
  const { data: { user } } = await vet.auth.getUser();
  const small = 'data:image/png;base64,iVBORw0KGgo=';
  assert.equal((await vet.from('vet_signatures').upsert({ user_id: user.id, png: small })).error, null);
  for (const png of ['data:image/svg+xml;base64,PHN2Zz4=', `data:image/png;base64,${'A'.repeat(1024 * 1024)}`, 'data:image/png;base64,"><script>']) {
    const { error } = await vet.from('vet_signatures').upsert({ user_id: user.id, png });
    assert.equal(error?.code, '23514', png.slice(0, 30));
  }
});

test('the clinic logo is a PNG, JPEG or WEBP', async () => {
  const upload = (type) => vet.storage.from('fotos').upload(`${clinic}/logo/logo-${type.slice(6)}`, Buffer.from('logo'), { contentType: type });
  for (const type of ['image/png', 'image/jpeg', 'image/webp']) assert.equal((await upload(type)).error, null, type);
  // A photo type of the bucket that printouts cannot draw.
  assert.equal((await upload('image/heic')).error?.statusCode, '415');
});
