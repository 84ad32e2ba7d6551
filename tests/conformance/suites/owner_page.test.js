// The owner's writes from the companion page: the token is the only credential, so every call
// is scoped to its link's clinic and patient, bounded, recomputed on the server, refused in the
// clinic's own preview and limited per token.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { client, databaseSql, startTestServer, signedInUser } from '../support.js';

let server;
let vet;
let helper;  // auxiliar of the clinic
let rival;   // veterinarian of another clinic
let owner;   // nobody signed in
let clinic;
let rivalClinic;
const password = 'Lua1999cao';
const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

async function newPatient(name, species = 'cao') {
  return (await vet.from('patients').insert({ clinic_id: clinic, name, species }).select().single()).data;
}

async function newLink(patient, fields = {}) {
  const { data, error } = await vet.from('tutor_links')
    .insert({ clinic_id: clinic, patient_id: patient.id, kind: 'cardapio', title: 'Cardápio', html: '<p>Frango</p>', ...fields })
    .select().single();
  assert.equal(error, null, error?.message);
  return data;
}

function sql(statement) {
  databaseSql(server, statement);
}

const hoursAgo = (h) => new Date(Date.now() - h * 3_600_000).toISOString();
const add = (token, kind, data = {}, extra = {}, as = owner) =>
  as.rpc('tutor_entry_add', { p_token: token, p_kind: kind, p_occurred_at: hoursAgo(0), p_data: data, p_files: [], p_level: 'info', ...extra });
const view = async (token) => (await owner.rpc('tutor_link_view', { p_token: token })).data;

before(async () => {
  server = await startTestServer();
  vet = await signedInUser(server, 'owner-page@a.test', password);
  rival = await signedInUser(server, 'owner-page@b.test', password);
  owner = client(server);
  clinic = (await vet.rpc('create_clinic', { p_clinic_name: 'Clínica Sol', p_full_name: 'Vera', p_crmv: null })).data;
  rivalClinic = (await rival.rpc('create_clinic', { p_clinic_name: 'Outra', p_full_name: 'Beto', p_crmv: null })).data;
  assert.equal((await vet.from('clinic_invites').insert({ clinic_id: clinic, email: 'aux@owner-page.test', role: 'auxiliar' })).error, null);
  helper = await signedInUser(server, 'aux@owner-page.test', password);
  await helper.rpc('accept_invites');
});
after(async () => { await server?.stop(); });

test('every owner procedure refuses unknown, expired and revoked tokens', async () => {
  const rex = await newPatient('Rex');
  const expired = await newLink(rex);
  sql(`UPDATE tutor_links SET expires_at = '2020-01-01T00:00:00.000Z' WHERE id = '${expired.id}'`);
  const revoked = await newLink(rex);
  await vet.from('tutor_links').update({ revoked_at: new Date().toISOString() }).eq('id', revoked.id);
  const live = await newLink(rex);
  const id = crypto.randomUUID();
  const calls = {
    tutor_link_doc: { p_doc: live.token },
    tutor_entry_add: { p_kind: 'outro', p_occurred_at: hoursAgo(0), p_data: { nota: 'oi' }, p_files: [] },
    tutor_entry_undo: { p_id: id },
    tutor_pet_photo_set: { p_photo: `${live.token}/${id}.jpg` },
    tutor_vaccine_add: { p_vaccine: 'antirrabica', p_applied_on: '2026-01-05' },
    tutor_vaccine_remove: { p_id: id },
    tutor_rx_renew: { p_note: null },
  };
  for (const [name, args] of Object.entries(calls)) {
    for (const token of [expired.token, revoked.token, 'f'.repeat(40), 'x']) {
      const { error } = await owner.rpc(name, { p_token: token, ...args });
      assert.equal(error?.code, 'P0002', `${name} ${token.slice(0, 4)}`);
    }
  }
  assert.equal((await view(live.token)).entries.length, 0);
});

test('the level is the server\'s: a forged "info" for a bloody vomit is stored as an alert, and vomits add up', async () => {
  const bob = await newPatient('Bob');
  const link = await newLink(bob);
  const bloody = await add(link.token, 'vomito', { vezes: 1, sangue: true }, { p_level: 'info' });
  assert.equal(bloody.error, null, bloody.error?.message);
  assert.deepEqual({ level: bloody.data.level, reasons: bloody.data.reasons }, { level: 'alerta', reasons: ['Vômito com sangue'] });

  const luna = await newPatient('Luna');
  const other = await newLink(luna);
  assert.equal((await add(other.token, 'vomito', { vezes: 1 })).data.level, 'info');
  const second = await add(other.token, 'vomito', { vezes: 2 }, { p_level: 'info' });
  assert.deepEqual(second.data.reasons, ['Vômito 3 vezes em 24 horas']);
  assert.equal(second.data.level, 'alerta');
  const stored = (await vet.from('tutor_entries').select('level').eq('id', second.data.id).single()).data;
  assert.equal(stored.level, 'alerta');

  // Rows the clinic wrote itself may hold anything; they never stop the owner.
  const odd = await vet.from('tutor_entries').insert({ clinic_id: clinic, patient_id: luna.id, kind: 'vomito', occurred_at: hoursAgo(1), data: { vezes: 'x', sangue: 'sim' } });
  assert.equal(odd.error, null, odd.error?.message);
  assert.equal((await add(other.token, 'energia', { valor: 'normal' })).error, null);

  const mimi = await newPatient('Mimi', 'gato');
  const cat = await newLink(mimi);
  const notEating = await add(cat.token, 'checkin', { energia: 'normal', apetite: 'nao_comeu', tudo_bem: true });
  assert.deepEqual(notEating.data, { id: notEating.data.id, level: 'atencao', reasons: ['Gato sem comer: avise a clínica hoje'] });

  // Liquid stools told at once count as many as the owner says.
  const stools = await add(cat.token, 'fezes', { escala: 7, vezes: 3, cor: 'amarela', volume: 'muita', esforco: true });
  assert.deepEqual({ level: stools.data.level, reasons: stools.data.reasons }, { level: 'alerta', reasons: ['Fezes líquidas 3 vezes em 24 horas'] });
});

test('data is reduced to its kind\'s keys within bounds, and times are of the last 48 hours', async () => {
  const toby = await newPatient('Toby');
  const link = await newLink(toby);
  const kept = await add(link.token, 'fezes', { escala: null, sangue: false, muco: true, cor: '  ', extra: 'x', nota: ' mole ' });
  assert.equal(kept.error, null, kept.error?.message);
  const row = (await vet.from('tutor_entries').select('data, link_id').eq('id', kept.data.id).single()).data;
  assert.deepEqual(row.data, { escala: null, muco: true, nota: 'mole' });
  assert.equal(row.link_id, link.id);

  const refused = [
    ['peso', { kg: 151 }, {}],
    ['peso', { kg: 0 }, {}],
    ['vomito', { vezes: 11 }, {}],
    ['fezes', { escala: 8 }, {}],
    ['fezes', {}, {}],                       // not ready: no scale and no "Não vi"
    ['mensagem', { nota: 'x'.repeat(1001) }, {}],
    ['mensagem', { nota: 'a' }, {}],          // not ready: under 2 characters
    ['foto', {}, {}],                        // not ready: no file
    ['invalido', {}, {}],
    ['outro', { nota: 'oi' }, { p_occurred_at: hoursAgo(49) }],
    ['outro', { nota: 'oi' }, { p_occurred_at: hoursAgo(-1) }],
    ['outro', { nota: 'oi' }, { p_files: Array.from({ length: 7 }, () => `${link.token}/${crypto.randomUUID()}.jpg`) }],
  ];
  for (const [kind, data, extra] of refused) {
    const { error } = await add(link.token, kind, data, extra);
    assert.ok(error, `${kind} ${JSON.stringify(data)} ${JSON.stringify(extra)}`);
  }
  assert.equal((await add(link.token, 'peso', { kg: 4.5 })).error, null);
});

test('files must be this token\'s own uploads; uploads take a random name once and never in preview', async () => {
  const nina = await newPatient('Nina');
  const link = await newLink(nina);
  const otherLink = await newLink(await newPatient('Zeca'));
  const mine = `${link.token}/${crypto.randomUUID()}.png`;
  const theirs = `${otherLink.token}/${crypto.randomUUID()}.png`;
  for (const path of [mine, theirs]) {
    assert.equal((await owner.storage.from('tutor').upload(path, png, { contentType: 'image/png' })).error, null, path);
  }
  const again = await owner.storage.from('tutor').upload(mine, png, { contentType: 'image/png', upsert: true });
  assert.ok(again.error, 'an upload never replaces a file');
  for (const path of [`${link.token}/foto.png`, `${link.token}/a/${crypto.randomUUID()}.png`]) {
    assert.ok((await owner.storage.from('tutor').upload(path, png, { contentType: 'image/png' })).error, path);
  }
  assert.ok((await vet.storage.from('tutor').upload(`${link.token}/${crypto.randomUUID()}.png`, png, { contentType: 'image/png' })).error);

  const foreign = await add(link.token, 'foto', { vista: 'cima' }, { p_files: [theirs] });
  assert.ok(foreign.error);
  const missing = await add(link.token, 'foto', { vista: 'cima' }, { p_files: [`${link.token}/${crypto.randomUUID()}.png`] });
  assert.ok(missing.error);
  const sent = await add(link.token, 'foto', { vista: 'cima' }, { p_files: [mine] });
  assert.equal(sent.error, null, sent.error?.message);

  assert.ok((await owner.rpc('tutor_pet_photo_set', { p_token: link.token, p_photo: theirs })).error);
  assert.equal((await owner.rpc('tutor_pet_photo_set', { p_token: link.token, p_photo: mine })).error, null);
  const photo = (await view(link.token)).pet_photo;
  assert.match(photo, /^\/storage\/v1\/object\/sign\/tutor\//);
  const served = await fetch(`${server.url}${photo}`);
  assert.equal(served.status, 200);
});

test('the clinic previewing its own link can send nothing', async () => {
  const link = await newLink(await newPatient('Pipoca'));
  const calls = [
    ['tutor_entry_add', { p_kind: 'outro', p_occurred_at: hoursAgo(0), p_data: { nota: 'oi' }, p_files: [] }],
    ['tutor_vaccine_add', { p_vaccine: 'antirrabica', p_applied_on: '2026-01-05' }],
    ['tutor_rx_renew', { p_note: null }],
  ];
  for (const [name, args] of calls) {
    const { error } = await vet.rpc(name, { p_token: link.token, ...args });
    assert.equal(error?.message, 'Pré-visualização da clínica: nada é enviado.', name);
  }
  assert.equal((await view(link.token)).entries.length, 0);
  // Someone else signed in is just another owner.
  assert.equal((await rival.rpc('tutor_entry_add', { p_token: link.token, ...calls[0][1] })).error, null);
});

test('undo, vaccines and renewals act only on that patient, once', async () => {
  const rex = await newPatient('Rex 2');
  const link = await newLink(rex);
  const otherLink = await newLink(await newPatient('Fred'));
  const entry = (await add(link.token, 'outro', { nota: 'oi' })).data.id;
  assert.ok((await owner.rpc('tutor_entry_undo', { p_token: otherLink.token, p_id: entry })).error, 'another patient\'s entry');
  const byClinic = (await vet.from('tutor_entries').insert({ clinic_id: clinic, patient_id: rex.id, kind: 'outro', occurred_at: hoursAgo(0) })
    .select().single()).data;
  assert.ok((await owner.rpc('tutor_entry_undo', { p_token: link.token, p_id: byClinic.id })).error, 'not sent through a link');
  assert.equal((await owner.rpc('tutor_entry_undo', { p_token: link.token, p_id: entry })).error, null);
  assert.equal((await owner.rpc('tutor_entry_undo', { p_token: link.token, p_id: entry })).error?.code, 'P0002', 'a replayed undo');

  const vaccine = (args) => owner.rpc('tutor_vaccine_add', { p_token: link.token, p_vaccine: 'antirrabica', p_applied_on: '2026-01-05', ...args });
  const tomorrow = new Date(Date.now() + 2 * 86_400_000).toISOString().slice(0, 10);
  for (const [args, message] of [
    [{ p_vaccine: 'outra' }, 'Escreva o nome da vacina.'],
    [{ p_applied_on: tomorrow }, 'A data da aplicação não pode estar no futuro.'],
    [{ p_next_due_on: '2025-12-01' }, 'A próxima dose não pode ser antes da aplicação.'],
    [{ p_applied_on: '2026-02-30' }, 'Data inválida.'],
    [{ p_vaccine: 'cinomose' }, 'Vacina desconhecida.'],
  ]) {
    assert.equal((await vaccine(args)).error?.message, message);
  }
  assert.equal((await vaccine({ p_vaccine: 'outra', p_other_name: 'Tosse', p_next_due_on: '2027-01-05' })).error, null);
  const clinicVaccine = (await vet.from('patient_vaccines').insert({ clinic_id: clinic, patient_id: rex.id, vaccine: 'antirrabica', applied_on: '2026-01-01', source: 'clinica' })
    .select().single()).data;
  const seen = (await view(link.token)).vaccines;
  assert.deepEqual(seen.map((v) => [v.vaccine, v.source]), [['outra', 'tutor'], ['antirrabica', 'clinica']]);
  const mine = seen.find((v) => v.source === 'tutor');
  assert.ok((await owner.rpc('tutor_vaccine_remove', { p_token: link.token, p_id: clinicVaccine.id })).error, 'the clinic\'s record');
  assert.ok((await owner.rpc('tutor_vaccine_remove', { p_token: otherLink.token, p_id: mine.id })).error, 'another patient\'s');
  assert.equal((await owner.rpc('tutor_vaccine_remove', { p_token: link.token, p_id: mine.id })).error, null);

  const renew = () => owner.rpc('tutor_rx_renew', { p_token: link.token, p_note: null });
  assert.deepEqual((await renew()).data, { status: 'ok' });
  assert.deepEqual((await renew()).data, { status: 'ja_pedido' });
});

test('an evening check-in in São Paulo counts on its local day', async () => {
  const link = await newLink(await newPatient('Nego'));
  // 01:30 UTC is 22:30 of the day before in São Paulo: the latest such instant of the last 48 hours.
  const at = new Date();
  at.setUTCHours(1, 30, 0, 0);
  if (at > new Date()) at.setUTCDate(at.getUTCDate() - 1);
  const { error } = await add(link.token, 'checkin', { energia: 'normal', apetite: 'normal', tudo_bem: true }, { p_occurred_at: at.toISOString() });
  assert.equal(error, null, error?.message);
  const local = new Date(at.getTime() - 3 * 3_600_000).toISOString().slice(0, 10);
  assert.deepEqual((await view(link.token)).checkin_days, [local]);
});

test('the view lists this patient\'s live printouts only, and opens them through the link', async () => {
  const dog = await newPatient('Thor');
  const old = await newLink(dog, { kind: 'receita', title: 'Receita 1', plan: { issuedOn: '2026-01-01', formulas: [] } });
  const current = await newLink(dog, { kind: 'receita', title: 'Receita 2', plan: { issuedOn: '2026-01-02', formulas: [{ title: 'A', days: 10, perDay: 2 }] } });
  const menu = await newLink(dog, { plan: { v: 1, mealsPerDay: 2 } });
  const gone = await newLink(dog);
  await vet.from('tutor_links').update({ revoked_at: new Date().toISOString() }).eq('id', gone.id);
  const foreign = await newLink(await newPatient('Outro'));
  const seen = await view(old.token);
  assert.deepEqual(seen.docs.map((d) => [d.title, d.this, d.current]),
    [['Cardápio', false, true], ['Receita 2', false, true], ['Receita 1', true, false]]);
  assert.equal(JSON.stringify(seen).includes(foreign.token), false);
  assert.equal(seen.rx_plan.issuedOn, '2026-01-02');
  assert.deepEqual(seen.diet_plan, { v: 1, mealsPerDay: 2 });
  assert.equal((await owner.rpc('tutor_link_doc', { p_token: old.token, p_doc: current.token })).data.title, 'Receita 2');
  for (const doc of [foreign.token, gone.token]) {
    assert.equal((await owner.rpc('tutor_link_doc', { p_token: old.token, p_doc: doc })).error?.code, 'P0002');
  }
  assert.ok(menu);
});

test('team messages: a writer of the patient\'s clinic only, 1 to 1,000 characters', async () => {
  const dog = await newPatient('Bidu');
  const link = await newLink(dog);
  const cheer = (as, args) => as.rpc('tutor_cheer_send', { p_patient: dog.id, p_clinic: clinic, p_message: 'Parabéns pelo cuidado!', ...args });
  assert.equal((await cheer(helper)).error?.code, '42501');
  assert.equal((await cheer(rival)).error?.code, '42501');
  assert.ok((await cheer(rival, { p_clinic: rivalClinic })).error, 'a patient of another clinic');
  assert.ok((await cheer(owner)).error, 'signed out');
  assert.ok((await cheer(vet, { p_message: 'x'.repeat(1001) })).error);
  assert.equal((await cheer(vet)).error, null);
  const seen = (await view(link.token)).cheers;
  assert.deepEqual(seen.map((c) => [c.message, c.author]), [['Parabéns pelo cuidado!', 'Vera']]);
});

test('one link is limited on its own, whatever the address', async () => {
  const link = await newLink(await newPatient('Rápido'));
  let limited = null;
  for (let i = 0; i < 100 && !limited; i += 1) {
    const { error } = await owner.rpc('tutor_rx_renew', { p_token: link.token, p_note: null });
    if (error) limited = error;
  }
  assert.match(limited?.message ?? '', /Muitos envios/);
});
