// Procedures the client calls around sign-in, through the official library's rpc().
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { client, startTestServer, signedInUser } from '../support.js';

let server;
before(async () => { server = await startTestServer(); });
after(async () => { await server?.stop(); });

const password = 'Lua1999cao';

describe('procedures', () => {
  test('anonymous callers reach only the public procedures', async () => {
    const anonymous = client(server);
    const hello = await anonymous.rpc('app_hello', { p_version: '0.1.95', p_channel: 'linux' });
    assert.deepEqual(hello, { ...hello, error: null, data: { update: false, min: null } });
    const report = await anonymous.rpc('report_client_error', { p: { kind: 'erro', message: 'x'.repeat(5000), app_version: '0.1.95' } });
    assert.equal(report.error, null);
    const refused = await anonymous.rpc('accept_invites');
    assert.match(refused.error.message, /permission denied for function accept_invites/);
    const unknown = await anonymous.rpc('drop_everything');
    assert.equal(unknown.error.code, 'PGRST202');
  });

  test('a new user creates a clinic and becomes its admin; status procedures answer for a plain user', async () => {
    const supabase = await signedInUser(server, 'rita@clinica.test', password);
    const answers = await Promise.all([
      supabase.rpc('platform_admin_status'), supabase.rpc('is_platform_admin'), supabase.rpc('am_food_editor'), supabase.rpc('my_features'),
    ]);
    assert.deepEqual(answers.map((a) => a.data), ['none', false, false, { reviewer: false, on: [], testing: [] }]);

    const missing = await supabase.rpc('create_clinic', { p_clinic_name: '  ', p_full_name: 'Rita', p_crmv: null });
    assert.match(missing.error.message, /Falta o argumento p_clinic_name/);
    const created = await supabase.rpc('create_clinic', { p_clinic_name: 'Clínica Boa Vista', p_full_name: 'Rita Lima', p_crmv: 'CRMV-SP 123' });
    assert.equal(created.error, null);
    const { data: members } = await supabase.from('clinic_members').select('clinic_id, role, clinics(name)');
    assert.deepEqual(members, [{ clinic_id: created.data, role: 'admin', clinics: { name: 'Clínica Boa Vista' } }]);
  });

  test('an invite becomes a membership once the invited address is confirmed and signed in', async () => {
    const admin = await signedInUser(server, 'sara@clinica.test', password);
    const { data: clinicId } = await admin.rpc('create_clinic', { p_clinic_name: 'Pet Vida', p_full_name: 'Sara', p_crmv: null });
    const invite = await admin.from('clinic_invites').insert({ clinic_id: clinicId, email: 'tomas@clinica.test', role: 'auxiliar' });
    assert.equal(invite.error, null);

    const invited = await signedInUser(server, 'tomas@clinica.test', password);
    assert.equal((await invited.rpc('accept_invites')).error, null);
    const { data } = await invited.from('clinic_members').select('clinic_id, role').eq('user_id', (await invited.auth.getUser()).data.user.id);
    assert.deepEqual(data, [{ clinic_id: clinicId, role: 'auxiliar' }]);
    assert.equal((await invited.rpc('accept_invites')).error, null, 'a second call changes nothing');
  });
});
