// The shipped catalog: every row sourced, no dose without its own source, the names the
// prescription's safety checks map nutrients to, medication file rows of six texts, and the
// committed files equal to what the sources give.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { buildCatalogFiles, convertMedications, convertNutraceuticals } from './catalog_convert.mjs';

const sourced = {
  key: 'x', name: 'X', name_es: '', unit: 'mg', species: '', dose_min_per_kg: '', dose_max_per_kg: '', dose_source: '',
  notes: '', notes_es: '', search_terms: '', tutor_text: '', tutor_text_es: '', source: 'Obra, ed., p. 1',
};

test('the committed files are what the sources give, run after run', () => {
  const first = buildCatalogFiles();
  assert.deepEqual(buildCatalogFiles(), first);
  for (const { path, text } of first) assert.equal(readFileSync(path, 'utf8'), text, path);
});

test('every shipped row names its source and the safety checks find their names', () => {
  const [seed] = buildCatalogFiles();
  const rows = seed.text.trim().split('\n').map((line) => JSON.parse(line));
  for (const row of rows) assert.ok(row.source?.trim(), row.name);
  for (const row of rows.filter((r) => r.dose_min_per_kg !== undefined || r.dose_max_per_kg !== undefined)) {
    assert.match(row.source, /; dose: /, `${row.name}: a dose carries its own source`);
  }
  const names = new Set(rows.filter((r) => !r.is_medicine).map((r) => r.name));
  for (const name of ['VITAMINA D3', 'VITAMINA A', 'VITAMINA E', 'SELÊNIO', 'FERRO', 'MAGNÉSIO', 'ZINCO', 'EPA', 'DHA']) {
    assert.ok(names.has(name), name);
  }
});

test('rows without a source, doses without theirs and unregistered medicines are refused', () => {
  const cases = [
    ['no source', [{ ...sourced, source: ' ' }], /sem fonte/],
    ['dose without its source', [{ ...sourced, species: 'cao', dose_min_per_kg: '2' }], /dose por kg sem fonte/],
    ['dose for both species', [{ ...sourced, dose_min_per_kg: '2', dose_source: 'Artigo, p. 3' }], /sem espécie/],
    ['unit outside the list', [{ ...sourced, unit: 'colher' }], /unidade/],
    ['owner text too long', [{ ...sourced, tutor_text: 'a'.repeat(201) }], /200/],
  ];
  for (const [name, rows, message] of cases) assert.throws(() => convertNutraceuticals(rows), message, name);
  const medicine = { key: 'm', kind: 'comercial', name: 'Produto 10 mg', unit: 'comprimido', active_principle: 'ativo',
    form: 'comprimido', species: 'cao', laboratory: 'Lab', registration: 'SP 0001', class: 'anti-inflamatório', class_es: '',
    atc_code: '', source: 'Bula, lida em 2027-01-03' };
  assert.throws(() => convertMedications([{ ...medicine, registration: '' }]), /registro/);
  const { catalog, mapa } = convertMedications([medicine]);
  assert.equal(mapa.length, 1);
  assert.equal(mapa[0].length, 6);
  for (const text of mapa[0]) assert.equal(typeof text, 'string');
  assert.equal(mapa[0][0], 'PRODUTO 10 MG');
  assert.match(catalog[0].notes, /^Medicamento veterinário comercial \(anti-inflamatório\)/);
  assert.equal(catalog[0].dose_min_per_kg, undefined);
});
