// The account procedures: computer confirmation, terms of use, account deletion, and the team
// rules the table service keeps for clinic_members and clinic_invites.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { deviceCode } from '../../support/device_codes.js';
import { root } from '../../support/server.js';
import { client, databaseSql, signedInUser, startTestServer, totp } from '../support.js';

const password = 'Lua1999cao';
const device = 'w-0123456789abcdef0123456789abcdef';
const contract = (language) => readFileSync(join(root, `client/src/account/terms/contrato-2026-11-16.${language}.txt`), 'utf8');
const sha256 = (text) => createHash('sha256').update(text, 'utf8').digest('hex');

let server;
before(async () => { server = await startTestServer(); });
after(async () => { await server?.stop(); });

// Moves a user's codes back in time, as if the minutes had passed. The stamps are shifted here
// rather than with a date function, so the same statements run on SQLite and PostgreSQL.
function ageCodes(email, seconds) {
  const owner = `user_id = (SELECT id FROM auth_users WHERE email = '${email}')`;
  const rows = databaseSql(server, `SELECT id || ' ' || created_at || ' ' || expires_at FROM web_device_codes WHERE ${owner};`)
    .trim().split('\n').filter(Boolean);
  assert.ok(rows.length > 0, `no codes for ${email}`);
  const earlier = (stamp) => new Date(Date.parse(stamp) - seconds * 1000).toISOString();
  for (const row of rows) {
    const [id, created, expires] = row.split(' ');
    databaseSql(server, `UPDATE web_device_codes SET created_at = '${earlier(created)}', expires_at = '${earlier(expires)}' WHERE id = '${id}';`);
  }
}

function sealedCopies(email) {
  return databaseSql(server,
    `SELECT count(*) FROM web_device_codes WHERE code_sealed IS NOT NULL AND user_id = (SELECT id FROM auth_users WHERE email = '${email}');`).trim();
}

async function mailedCode(supabase, email, computer = device) {
  const asked = await supabase.rpc('web_device_request_code', { p_device: computer });
  assert.equal(asked.data, 'enviado', JSON.stringify(asked));
  const mailed = await supabase.functions.invoke('web-device-code', { body: {} });
  assert.equal(mailed.error, null);
  return deviceCode(server, email);
}

const terms = (overrides = {}) => ({
  p_version: '2026-11-16', p_text_sha256: sha256(contract('pt')), p_clinic: null, p_full_name: 'Rita Lima',
  p_document: '529.982.247-25', p_crmv: 'CRMV-SP 1', p_phone: '(11) 98888-7777', p_cep: '01310-100',
  p_address: 'Av. Paulista, 1000', p_city: 'São Paulo', p_uf: 'SP', p_user_agent: 'conformance', p_country: 'BR', ...overrides,
});

describe('account procedures', () => {
  test('anonymous callers reach none of them', async () => {
    const anonymous = client(server);
    for (const name of ['delete_my_account', 'accept_terms', 'my_web_2fa', 'web_device_check', 'web_device_request_code',
      'web_device_verify', 'web_device_confirm_mfa']) {
      const { error } = await anonymous.rpc(name, {});
      assert.match(error.message, new RegExp(`permission denied for function ${name}`));
    }
    const mailed = await anonymous.functions.invoke('web-device-code', { body: {} });
    assert.equal(mailed.response.status, 401);
  });

  test('an e-mailed code: wrong, right, replayed; the sealed copy goes once mailed', async () => {
    const email = 'bia@clinica.test';
    const supabase = await signedInUser(server, email, password);
    assert.equal((await supabase.rpc('web_device_check', { p_device: 'curto' })).error.code, '22023');
    assert.equal((await supabase.rpc('web_device_check', { p_device: device })).data, 'nao');
    assert.equal((await supabase.rpc('my_web_2fa')).data, 'email');
    assert.equal((await supabase.rpc('web_device_request_code', { p_device: device })).data, 'enviado');
    assert.equal(sealedCopies(email), '1');
    assert.equal((await supabase.functions.invoke('web-device-code', { body: {} })).error, null);
    assert.equal(sealedCopies(email), '0');
    const code = deviceCode(server, email);
    assert.match(code, /^\d{6}$/);
    assert.equal((await supabase.rpc('web_device_request_code', { p_device: device })).data, 'espere');
    const wrong = code === '000000' ? '111111' : '000000';
    assert.equal((await supabase.rpc('web_device_verify', { p_device: device, p_code: wrong })).data, 'errado');
    assert.equal((await supabase.rpc('web_device_verify', { p_device: device, p_code: code })).data, 'ok');
    assert.equal((await supabase.rpc('web_device_check', { p_device: device })).data, 'ok');
    assert.equal((await supabase.rpc('web_device_verify', { p_device: device, p_code: code })).data, 'vencido', 'a used code is spent');
    // An older, shorter id from an earlier client is still a computer id.
    assert.equal((await supabase.rpc('web_device_check', { p_device: 'abcdef0123456789' })).data, 'nao');
  });

  test('codes expire, give up after five wrong tries, and count five an hour', async () => {
    const email = 'caio@clinica.test';
    const supabase = await signedInUser(server, email, password);
    const verify = (code) => supabase.rpc('web_device_verify', { p_device: device, p_code: code }).then((answer) => answer.data);

    let code = await mailedCode(supabase, email);
    ageCodes(email, 601);
    assert.equal(await verify(code), 'vencido');

    code = await mailedCode(supabase, email);
    const wrong = code === '000000' ? '111111' : '000000';
    assert.deepEqual([await verify(wrong), await verify(wrong), await verify(wrong), await verify(wrong)], Array(4).fill('errado'));
    assert.equal(await verify(wrong), 'tentativas');
    assert.equal(await verify(code), 'tentativas', 'the right code no longer opens a code that was guessed at');

    for (let made = 2; made < 5; made += 1) {
      ageCodes(email, 61);
      assert.equal((await supabase.rpc('web_device_request_code', { p_device: device })).data, 'enviado');
    }
    ageCodes(email, 61);
    assert.equal((await supabase.rpc('web_device_request_code', { p_device: device })).data, 'limite');
  });

  test('the authenticator path needs a session raised by a TOTP code', async () => {
    const email = 'davi@clinica.test';
    const supabase = await signedInUser(server, email, password);
    const enrolled = await supabase.auth.mfa.enroll({ factorType: 'totp', friendlyName: 'Pradelo', issuer: 'Pradelo' });
    const factorId = enrolled.data.id;
    const secret = enrolled.data.totp.secret;
    assert.equal((await supabase.auth.mfa.challengeAndVerify({ factorId, code: totp(secret) })).error, null);
    assert.equal((await supabase.rpc('my_web_2fa')).data, 'autenticador');
    assert.equal((await supabase.rpc('web_device_request_code', { p_device: device })).data, 'autenticador');

    const other = client(server);
    await other.auth.signInWithPassword({ email, password });
    const refused = await other.rpc('web_device_confirm_mfa', { p_device: device });
    assert.equal(refused.error.code, '42501');
    assert.equal((await other.rpc('web_device_check', { p_device: device })).data, 'nao');
    // The code of the next step: the one just used is never accepted twice.
    assert.equal((await other.auth.mfa.challengeAndVerify({ factorId, code: totp(secret, Date.now() + 30_000) })).error, null);
    assert.equal((await other.rpc('web_device_confirm_mfa', { p_device: device })).data, 'ok');
    assert.equal((await other.rpc('web_device_check', { p_device: device })).data, 'ok');
  });

  test('terms: known version and text, a valid document, a clinic of the caller; twice is harmless', async () => {
    const supabase = await signedInUser(server, 'eva@clinica.test', password);
    const stranger = await signedInUser(server, 'fabio@clinica.test', password);
    const { data: clinicId } = await stranger.rpc('create_clinic', { p_clinic_name: 'Outra', p_full_name: 'Fábio', p_crmv: null });
    const refusals = [
      [{ p_version: '2020-01-01' }, /Versão do contrato desconhecida/],
      [{ p_text_sha256: sha256('outro texto') }, /não confere/],
      [{ p_document: '529.982.247-26' }, /CPF ou CNPJ inválido/],
      [{ p_document: '111.111.111-11' }, /CPF ou CNPJ inválido/],
      [{ p_clinic: clinicId }, /não faz parte desta clínica/],
      [{ p_user_agent: 'x'.repeat(401) }, /passa de 400/],
    ];
    for (const [overrides, message] of refusals) {
      const { error } = await supabase.rpc('accept_terms', terms(overrides));
      assert.match(error?.message ?? '', message, JSON.stringify(overrides));
    }
    assert.equal((await supabase.rpc('accept_terms', terms())).error, null);
    assert.equal((await supabase.rpc('accept_terms', terms({ p_text_sha256: sha256(contract('es')), p_country: 'PE', p_document: 'RUC 20100' }))).error, null);
    const { data } = await supabase.from('terms_acceptances').select('version, text_sha256, document, user_agent');
    assert.deepEqual(data, [{ version: '2026-11-16', text_sha256: sha256(contract('pt')), document: '52998224725', user_agent: 'conformance' }]);
    assert.deepEqual((await stranger.from('terms_acceptances').select('document')).data, [], 'only the owner reads an acceptance');
  });

  test('the team keeps an admin through PATCH and DELETE; nobody changes their own role; invites', async () => {
    const admin = await signedInUser(server, 'gil@clinica.test', password);
    const { data: clinicId } = await admin.rpc('create_clinic', { p_clinic_name: 'Equipe', p_full_name: 'Gil', p_crmv: null });
    const own = await admin.from('clinic_invites').insert({ clinic_id: clinicId, email: 'gil@clinica.test', role: 'admin' });
    assert.match(own.error.message, /Esse é o seu próprio e-mail/);
    const invite = { clinic_id: clinicId, email: 'hana@clinica.test', role: 'veterinario', invited_by: '00000000-0000-4000-8000-000000000000' };
    assert.equal((await admin.from('clinic_invites').insert(invite)).error, null);
    assert.equal((await admin.from('clinic_invites').insert(invite)).error.code, '23505', 'a second pending invite is refused');
    const adminId = (await admin.auth.getUser()).data.user.id;
    const { data: invites } = await admin.from('clinic_invites').select('invited_by');
    assert.deepEqual(invites, [{ invited_by: adminId }], 'the inviter comes from the token');

    const vet = await signedInUser(server, 'hana@clinica.test', password);
    await vet.rpc('accept_invites');
    const vetId = (await vet.auth.getUser()).data.user.id;
    assert.equal((await admin.from('clinic_invites').insert(invite)).error, null, 'an accepted invite can be sent again');

    const promoted = await vet.from('clinic_members').update({ role: 'admin' }).eq('user_id', vetId).select();
    assert.deepEqual(promoted.data, [], 'a veterinarian does not promote itself');
    const lastByPatch = await admin.from('clinic_members').update({ role: 'veterinario' }).eq('user_id', adminId);
    assert.match(lastByPatch.error.message, /^A clínica precisa de pelo menos um administrador\.$/);
    const moved = await admin.from('clinic_members').update({ user_id: vetId }).eq('user_id', adminId);
    assert.equal(moved.error.code, '42501', 'the member of a row is never rewritten');

    assert.equal((await admin.from('clinic_members').update({ role: 'admin' }).eq('user_id', vetId)).error, null);
    const selfChange = await vet.from('clinic_members').update({ role: 'auxiliar' }).eq('user_id', vetId);
    assert.match(selfChange.error.message, /próprio papel/);
    assert.equal((await vet.from('clinic_members').update({ role: 'auxiliar' }).eq('user_id', adminId)).error, null);
    const demoted = await admin.from('clinic_members').update({ role: 'admin' }).eq('user_id', adminId).select();
    assert.deepEqual(demoted.data, [], 'a demoted admin writes nothing');
    const lastByDelete = await vet.from('clinic_members').delete().eq('clinic_id', clinicId);
    assert.match(lastByDelete.error.message, /^A clínica precisa de pelo menos um administrador\.$/);
    const stranded = await vet.rpc('delete_my_account', { p_confirm: 'excluir ' });
    assert.match(stranded.error.message, /único administrador da clínica Equipe/);
    const { data: members } = await vet.from('clinic_members').select('role').order('role');
    assert.deepEqual(members, [{ role: 'admin' }, { role: 'auxiliar' }]);
    assert.equal((await vet.from('clinic_members').delete().eq('user_id', adminId)).error, null, 'removing another member');
  });

  test('deleting the account: the word normalised, the login and sessions gone', async () => {
    const email = 'lia@clinica.test';
    const supabase = await signedInUser(server, email, password);
    await supabase.rpc('create_clinic', { p_clinic_name: 'Solo', p_full_name: 'Lia', p_crmv: null });
    assert.match((await supabase.rpc('delete_my_account', { p_confirm: 'apagar' })).error.message, /Digite EXCLUIR/);
    assert.equal((await supabase.rpc('delete_my_account', { p_confirm: ' excluir ' })).error, null);
    const after = await supabase.rpc('my_web_2fa');
    assert.match(after.error.message, /session has ended|JWT/);
    const again = await client(server).auth.signInWithPassword({ email, password });
    assert.match(again.error.message, /Invalid login credentials/);
  });
});
