// The nutraceutical catalog's access and procedures: base rows written by food editors only,
// links seen where both ends are seen, principal marks by who manages the pathology, usage
// counts across clinics, and replacing links in one transaction.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { databaseSql, signedInUser, startTestServer } from '../support.js';

const password = 'Lua1999cao';

let server;
let vetA, auxA, vetB, editor, reviewer;
let clinicA, clinicB;
let baseNutra, basePathology, clinicNutra, clinicPathology;

// Food editors and content reviewers are named by the platform's operators, outside the API.
async function grant(table, supabase) {
  const { data } = await supabase.auth.getUser();
  databaseSql(server, `INSERT INTO ${table} (user_id) VALUES ('${data.user.id}')`);
}

async function inserted(supabase, table, row) {
  const { data, error } = await supabase.from(table).insert(row).select('id').single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data.id;
}

async function linksOf(supabase, pathologyId) {
  const { data, error } = await supabase.from('pathology_nutraceuticals')
    .select('nutraceutical_id, featured').eq('pathology_id', pathologyId).order('nutraceutical_id');
  assert.equal(error, null);
  return data;
}

before(async () => {
  server = await startTestServer();
  vetA = await signedInUser(server, 'vet@a.test', password);
  vetB = await signedInUser(server, 'vet@b.test', password);
  editor = await signedInUser(server, 'editor@pradelo.test', password);
  reviewer = await signedInUser(server, 'reviewer@pradelo.test', password);
  clinicA = (await vetA.rpc('create_clinic', { p_clinic_name: 'Clínica A', p_full_name: 'Vera', p_crmv: null })).data;
  clinicB = (await vetB.rpc('create_clinic', { p_clinic_name: 'Clínica B', p_full_name: 'Beto', p_crmv: null })).data;
  assert.equal((await vetA.from('clinic_invites').insert({ clinic_id: clinicA, email: 'aux@a.test', role: 'auxiliar' })).error, null);
  auxA = await signedInUser(server, 'aux@a.test', password);
  await auxA.rpc('accept_invites');
  await grant('food_editors', editor);
  await grant('content_reviewers', reviewer);

  baseNutra = await inserted(editor, 'nutraceuticals', { clinic_id: null, name: 'Ômega 3', unit: 'mg' });
  basePathology = await inserted(editor, 'pathologies', { clinic_id: null, name: 'Doença renal crônica', species: ['cao'] });
  clinicNutra = await inserted(vetA, 'nutraceuticals', { clinic_id: clinicA, name: 'Ômega 3 da clínica', unit: 'mg' });
  clinicPathology = await inserted(vetA, 'pathologies', { clinic_id: clinicA, name: 'Artrose', species: [] });
});
after(async () => { await server?.stop(); });

describe('catalog access', () => {
  test('only food editors write base rows; content reviewers and clinics change none', async () => {
    for (const [who, caller] of [['reviewer', reviewer], ['clinic vet', vetA]]) {
      for (const [table, id] of [['nutraceuticals', baseNutra], ['pathologies', basePathology]]) {
        const { data, error } = await caller.from(table).update({ name: 'Trocado' }).eq('id', id).select('id');
        assert.equal(error, null, `${who} ${table}`);
        assert.deepEqual(data, [], `${who} changes no ${table} row`);
      }
      const insert = await caller.from('nutraceuticals').insert({ clinic_id: null, name: 'Novo', unit: 'mg' });
      assert.ok(insert.error, `${who} cannot add a base nutraceutical`);
    }
    const { data } = await editor.from('nutraceuticals').update({ notes: 'Revisado' }).eq('id', baseNutra).select('notes');
    assert.deepEqual(data, [{ notes: 'Revisado' }]);
  });

  test('am_content_reviewer answers for the caller', async () => {
    assert.equal((await reviewer.rpc('am_content_reviewer')).data, true);
    assert.equal((await editor.rpc('am_content_reviewer')).data, false);
  });

  test('a clinic links its own nutraceutical to a base pathology, and only that clinic sees the link', async () => {
    const replaced = await vetA.rpc('replace_nutra_links', { p_nutra: clinicNutra, p_ids: [basePathology, clinicPathology] });
    assert.equal(replaced.error, null);
    assert.deepEqual(replaced.data, { removed: 0, added: 2 });
    assert.equal((await editor.rpc('replace_nutra_links', { p_pathology: basePathology, p_ids: [baseNutra] })).error, null);

    assert.deepEqual((await linksOf(vetA, basePathology)).map((l) => l.nutraceutical_id).sort(), [baseNutra, clinicNutra].sort());
    assert.deepEqual(await linksOf(vetB, basePathology), [{ nutraceutical_id: baseNutra, featured: null }]);
    assert.deepEqual(await linksOf(vetB, clinicPathology), []);
    // The editor replacing the base pathology's list keeps the clinic's link it cannot see.
    assert.equal((await editor.rpc('replace_nutra_links', { p_pathology: basePathology, p_ids: [baseNutra] })).error, null);
    assert.equal((await linksOf(vetA, basePathology)).length, 2);
  });

  test('links are written by who manages the pathology or owns the nutraceutical, never by an auxiliar', async () => {
    const cases = [
      ['other clinic on a base pathology with a base nutraceutical', vetB, { pathology_id: basePathology, nutraceutical_id: baseNutra }],
      ['other clinic on a clinic pathology', vetB, { pathology_id: clinicPathology, nutraceutical_id: baseNutra }],
      ['auxiliar', auxA, { pathology_id: clinicPathology, nutraceutical_id: baseNutra }],
    ];
    for (const [name, caller, row] of cases) {
      const direct = await caller.from('pathology_nutraceuticals').insert(row);
      assert.ok(direct.error, `${name}: direct insert refused`);
    }
    for (const [name, caller, row] of cases.slice(1)) {
      const byProcedure = await caller.rpc('replace_nutra_links', { p_pathology: row.pathology_id, p_ids: [row.nutraceutical_id] });
      assert.equal(byProcedure.error?.code, '42501', `${name}: procedure refused`);
    }
    const emptied = await vetB.rpc('replace_nutra_links', { p_pathology: basePathology, p_ids: [] });
    assert.deepEqual(emptied.data, { removed: 0, added: 0 }, 'another clinic removes no link of a base pathology');
    const marked = await vetA.from('pathology_nutraceuticals')
      .update({ featured: true }).eq('pathology_id', clinicPathology).eq('nutraceutical_id', clinicNutra);
    assert.ok(marked.error, 'the principal mark goes through set_nutra_principal only');
  });

  test('a failed replacement leaves the old links', async () => {
    const failed = await vetA.rpc('replace_nutra_links', {
      p_pathology: clinicPathology, p_ids: [baseNutra, '00000000-0000-4000-8000-000000000000'] });
    assert.ok(failed.error);
    assert.deepEqual((await linksOf(vetA, clinicPathology)).map((l) => l.nutraceutical_id), [clinicNutra]);
  });
});

describe('principal marks', () => {
  test('set by who manages the pathology, on an existing link only', async () => {
    const cases = [
      ['reviewer on a base pathology', reviewer, basePathology, baseNutra, true, null],
      ['editor back to undecided', editor, basePathology, baseNutra, null, null],
      ['clinic vet on its pathology', vetA, clinicPathology, clinicNutra, false, null],
      ['clinic vet on a base pathology', vetA, basePathology, clinicNutra, true, '42501'],
      ['auxiliar', auxA, clinicPathology, clinicNutra, true, '42501'],
      ['other clinic', vetB, clinicPathology, clinicNutra, true, '42501'],
      ['no such link', vetA, clinicPathology, baseNutra, true, 'P0002'],
    ];
    for (const [name, caller, pathology, nutra, featured, code] of cases) {
      const { data, error } = await caller.rpc('set_nutra_principal', { p_pathology: pathology, p_nutra: nutra, p_featured: featured });
      assert.equal(error?.code ?? null, code, name);
      if (!code) assert.equal(data, featured, name);
    }
    assert.deepEqual(await linksOf(vetA, clinicPathology), [{ nutraceutical_id: clinicNutra, featured: false }]);
    assert.equal((await linksOf(vetB, basePathology))[0].featured, null);
  });
});

describe('usage counts', () => {
  test('distinct prescriptions of every clinic, only for nutraceuticals the caller reads', async () => {
    const prescribe = async (supabase, clinic, nutraIds) => {
      const tutor = await inserted(supabase, 'tutors', { clinic_id: clinic, full_name: 'Tutor' });
      const patient = await inserted(supabase, 'patients', { clinic_id: clinic, tutor_id: tutor, name: 'Rex', species: 'cao' });
      const prescription = await inserted(supabase, 'prescriptions', { clinic_id: clinic, patient_id: patient, issued_on: '2027-01-02' });
      const items = nutraIds.map((id) => ({ nutraceutical_id: id, name: 'Item' }));
      assert.equal((await supabase.rpc('save_prescription_items', { p_prescription_id: prescription, p_items: items })).error, null);
    };
    await prescribe(vetA, clinicA, [baseNutra, baseNutra, clinicNutra]);
    await prescribe(vetB, clinicB, [baseNutra]);
    const counts = async (supabase) => Object.fromEntries((await supabase.rpc('nutra_usage')).data.map((r) => [r.nutraceutical_id, r.n]));
    assert.deepEqual(await counts(vetA), { [baseNutra]: 2, [clinicNutra]: 1 });
    assert.deepEqual(await counts(vetB), { [baseNutra]: 2 });
  });
});
