// Prescriptions: the items are replaced only by save_prescription_items (writers of the clinic,
// all or nothing, the save rules re-run on the server, visible catalog rows only) and a
// prescription is repeated for today in one transaction; receita-texto organises a dictation.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { client, signedInUser, startTestServer } from '../support.js';

const password = 'Lua1999cao';

let server;
let vetA, auxA, vetB;
let clinicA, clinicB, patientA, baseNutra, foreignNutra;

async function inserted(supabase, table, row) {
  const { data, error } = await supabase.from(table).insert(row).select('id').single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data.id;
}

async function newPrescription(fields = {}) {
  return inserted(vetA, 'prescriptions', { clinic_id: clinicA, patient_id: patientA, issued_on: '2027-01-02', ...fields });
}

async function itemsOf(id) {
  const { data, error } = await vetA.from('prescription_items')
    .select('position, nutraceutical_id, name, quantity, unit, administration, formula, recipe, free_text')
    .eq('prescription_id', id).order('position');
  assert.equal(error, null);
  return data;
}

const save = (caller, id, items) => caller.rpc('save_prescription_items', { p_prescription_id: id, p_items: items });

before(async () => {
  server = await startTestServer();
  vetA = await signedInUser(server, 'vet@a.test', password);
  vetB = await signedInUser(server, 'vet@b.test', password);
  clinicA = (await vetA.rpc('create_clinic', { p_clinic_name: 'Clínica A', p_full_name: 'Vera', p_crmv: null })).data;
  clinicB = (await vetB.rpc('create_clinic', { p_clinic_name: 'Clínica B', p_full_name: 'Beto', p_crmv: null })).data;
  assert.equal((await vetA.from('clinic_invites').insert({ clinic_id: clinicA, email: 'aux@a.test', role: 'auxiliar' })).error, null);
  auxA = await signedInUser(server, 'aux@a.test', password);
  await auxA.rpc('accept_invites');
  const tutor = await inserted(vetA, 'tutors', { clinic_id: clinicA, full_name: 'Tutor' });
  patientA = await inserted(vetA, 'patients', { clinic_id: clinicA, tutor_id: tutor, name: 'Rex', species: 'cao' });
  baseNutra = await inserted(vetA, 'nutraceuticals', { clinic_id: clinicA, name: 'Ômega 3', unit: 'mg' });
  foreignNutra = await inserted(vetB, 'nutraceuticals', { clinic_id: clinicB, name: 'Segredo da B', unit: 'mg' });
});
after(async () => { await server?.stop(); });

const formulaOne = [{ route: 'oral', vehicle: 'Cápsulas', qsp: '60 doses', dosage: 'Dar 1 cápsula 2x ao dia', days: 30, perDay: 2 }];

describe('save_prescription_items', () => {
  test('replaces the items in list order, "" read as nothing, and records the prescriber', async () => {
    const id = await newPrescription({ formulas: formulaOne });
    const items = [
      { nutraceutical_id: baseNutra, name: ' Ômega 3 ', quantity: '25', unit: 'mg', administration: 'ignored in a formula', formula: 1, recipe: 1, free_text: false },
      { nutraceutical_id: '', name: 'Probiótico', quantity: '', unit: '', administration: '1x ao dia', formula: '', recipe: 1, free_text: false },
      { nutraceutical_id: '', name: 'Texto\n  como digitado', quantity: '', unit: '', administration: '', formula: 1, recipe: 2, free_text: true },
    ];
    const { data, error } = await save(vetA, id, items);
    assert.equal(error, null, error?.message);
    assert.deepEqual(data, { items: 3 });
    assert.deepEqual(await itemsOf(id), [
      { position: 0, nutraceutical_id: baseNutra, name: 'Ômega 3', quantity: 25, unit: 'mg', administration: null, formula: 1, recipe: 1, free_text: false },
      { position: 1, nutraceutical_id: null, name: 'Probiótico', quantity: null, unit: null, administration: '1x ao dia', formula: null, recipe: 1, free_text: false },
      { position: 2, nutraceutical_id: null, name: 'Texto\n  como digitado', quantity: null, unit: null, administration: null, formula: null, recipe: 2, free_text: true },
    ]);
    const { data: users } = await vetA.auth.getUser();
    const { data: row } = await vetA.from('prescriptions').select('prescribed_by').eq('id', id).single();
    assert.equal(row.prescribed_by, users.user.id);
  });

  test('a refused list leaves the old items; the reason is the save rule in Portuguese', async () => {
    const id = await newPrescription({ formulas: formulaOne });
    assert.equal((await save(vetA, id, [{ name: 'Ômega 3', quantity: 10, formula: 1 }])).error, null);
    const cases = [
      ['formula on two sheets', [{ name: 'A', formula: 1, recipe: 1 }, { name: 'B', formula: 1, recipe: 2 }], /receitas diferentes/],
      ['formula without items', [{ name: 'A', formula: '' }], /Fórmula 1 está sem ativos/],
      ['negative quantity', [{ name: 'A', quantity: -1, formula: 1 }], /negativa/],
      ['unparsable quantity', [{ name: 'A', quantity: '12 mg', formula: 1 }], /número/],
      ['unnamed item', [{ name: '  ', formula: 1 }], /nome/],
      ['formula out of range', [{ name: 'A', formula: 10 }], /formula/],
      ['sheet out of range', [{ name: 'A', formula: 1, recipe: 0 }], /recipe/],
      ['name too long', [{ name: 'x'.repeat(5001), formula: 1 }], /5000/],
      ['too many items', Array.from({ length: 301 }, () => ({ name: 'A', formula: 1 })), /300/],
      ['foreign nutraceutical', [{ nutraceutical_id: foreignNutra, name: 'Segredo', formula: 1 }], /catálogo/],
      ['unknown nutraceutical', [{ nutraceutical_id: '00000000-0000-4000-8000-000000000000', name: 'X', formula: 1 }], /catálogo/],
    ];
    for (const [name, items, message] of cases) {
      const { error } = await save(vetA, id, items);
      assert.ok(error, name);
      assert.match(error.message, message, name);
    }
    assert.deepEqual((await itemsOf(id)).map((item) => [item.name, item.quantity]), [['Ômega 3', 10]]);
  });

  test('a formula without dosage is refused with its message', async () => {
    const id = await newPrescription({ formulas: [{ route: 'oral', dosage: '' }] });
    const { error } = await save(vetA, id, [{ name: 'A', formula: 1 }]);
    assert.match(error.message, /Na Fórmula 1, escreva a posologia/);
  });

  test('auxiliaries and other clinics are refused; items are not written directly', async () => {
    const id = await newPrescription();
    for (const [who, caller] of [['auxiliar', auxA], ['other clinic', vetB]]) {
      const { error } = await save(caller, id, [{ name: 'A' }]);
      assert.ok(error, who);
    }
    const direct = await vetA.from('prescription_items').insert({ prescription_id: id, clinic_id: clinicA, position: 0, name: 'A' });
    assert.ok(direct.error, 'direct insert refused');
    assert.deepEqual(await itemsOf(id), []);
  });
});

describe('repeat_prescription', () => {
  test('copies the row for today with its items, free texts without formula', async () => {
    const id = await newPrescription({ title: 'Articular', instructions: 'Com comida', dose_weight_kg: 12.5, formulas: formulaOne });
    assert.equal((await save(vetA, id, [
      { nutraceutical_id: baseNutra, name: 'Ômega 3', quantity: 25, unit: 'mg', formula: 1 },
      { name: 'Observação', free_text: true },
    ])).error, null);
    const { data: copy, error } = await vetA.rpc('repeat_prescription', { p_rx: id });
    assert.equal(error, null, error?.message);
    assert.notEqual(copy, id);
    const { data: row } = await vetA.from('prescriptions')
      .select('issued_on, title, instructions, dose_weight_kg, formulas').eq('id', copy).single();
    const { data: source } = await vetA.from('prescriptions').select('issued_on').eq('id', id).single();
    assert.equal(row.title, 'Articular');
    assert.equal(row.instructions, 'Com comida');
    assert.equal(row.dose_weight_kg, 12.5);
    assert.deepEqual(row.formulas, formulaOne);
    assert.ok(row.issued_on >= source.issued_on);
    assert.deepEqual((await itemsOf(copy)).map((i) => [i.name, i.formula, i.free_text]), [['Ômega 3', 1, false], ['Observação', null, true]]);
  });

  test('refused for auxiliaries and other clinics, leaving no copy', async () => {
    const id = await newPrescription({ title: 'Só uma' });
    for (const caller of [auxA, vetB]) assert.ok((await caller.rpc('repeat_prescription', { p_rx: id })).error);
    const { data } = await vetA.from('prescriptions').select('id').eq('title', 'Só uma');
    assert.equal(data.length, 1);
  });
});

describe('receita-texto', () => {
  const dictate = (caller, text) => caller.functions.invoke('receita-texto', { body: { text } });
  const brief = (answer) => ({
    items: answer.items.map((item) => [item.name, item.quantity, item.unit, item.formula, item.administration, item.obs]),
    formulas: answer.formulas.map((formula) => [formula.vehicle, formula.perDay, formula.days]),
    instructions: answer.instructions,
  });

  test('the example: two items in one formula of capsules, once a day for sixty days, names from the catalog', async () => {
    const { data, error } = await dictate(vetA, 'ômega 3 dois mil miligramas e curcumina trezentos miligramas em cápsulas, uma vez ao dia por sessenta dias');
    assert.equal(error, null);
    assert.deepEqual(brief(data), {
      items: [['Ômega 3', 2000, 'mg', 1, '', ''], ['curcumina', 300, 'mg', 1, '', '']],
      formulas: [['Cápsulas', 1, 60]],
      instructions: '',
    });
    assert.equal(data.formulas[0].dosage, '1 dose ao dia');
  });

  const cases = [
    ['number words and "e" inside a number', 'zinco dois mil e quinhentos microgramas', [['zinco', 2500, 'mcg', null, '', '']], []],
    ['digits, decimal comma, glued units, lines', 'vitamina c 1,5 g\nprobiótico 10 bilhões ufc\nEPA 500mg', [
      ['vitamina c', 1.5, 'g', null, '', ''], ['probiótico', null, '', null, '', '10 bilhões ufc'], ['EPA', 500, 'mg', null, '', ''],
    ], []],
    ['drops and UI, every 12 hours for 2 months as a ready product', 'vitamina E 400 UI + óleo 3 gotas a cada 12 horas por 2 meses', [
      ['vitamina E', 400, 'UI', null, '', ''], ['óleo', 3, 'gotas', null, '2x ao dia, por 60 dias', ''],
    ], []],
    ['paste vehicle with two a day', 'glutamina 500 mg; taurina 250 mg em pasta 2x ao dia', [
      ['glutamina', 500, 'mg', 1, '', ''], ['taurina', 250, 'mg', 1, '', ''],
    ], [['Pasta', 2, null]]],
  ];
  for (const [name, text, items, formulas] of cases) {
    test(name, async () => {
      const { data, error } = await dictate(vetA, text);
      assert.equal(error, null);
      const got = brief(data);
      assert.deepEqual(got.items, items);
      assert.deepEqual(got.formulas, formulas);
    });
  }

  test('"Orientações:" becomes the instructions', async () => {
    const { data } = await dictate(vetA, 'colágeno 40 mg. Orientações: misturar na comida.');
    assert.equal(data.instructions, 'misturar na comida.');
    assert.deepEqual(data.items.map((item) => item.name), ['colágeno']);
  });

  test('over-long text answers an error; anonymous callers are refused', async () => {
    const long = await dictate(vetA, 'a'.repeat(3001));
    assert.match(long.data.error, /3\.000/);
    const anonymous = await dictate(client(server), 'ômega 3 mil miligramas');
    assert.ok(anonymous.error);
  });
});
