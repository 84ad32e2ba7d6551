// Writes the shipped nutraceutical catalog (base nutraceuticals and commercial or manipulated
// medications) and the client's medications file from the reviewed tables in
// ../sources/catalog. Every row names its source; a row without one, or a dose per kg without a
// source of its own, stops the run. Deterministic: the same tables always give the same bytes.
//   node server/seed/tools/catalog_convert.mjs           write the files
//   node server/seed/tools/catalog_convert.mjs --check   fail when a file differs from its sources
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readCsvObjects } from './reference_csv.mjs';
import { nameBasedUuid } from './seed_ids.mjs';

const seedDir = join(dirname(fileURLToPath(import.meta.url)), '..');
const repoDir = join(seedDir, '..', '..');
const sourcesDir = join(seedDir, 'sources', 'catalog');
// Namespace of the catalog's row ids (chosen once; never change it, ids must stay stable).
const catalogNamespace = '6f1d2c3b-8a4e-4f5d-9b6c-7e8f9a0b1c2d';

export const seedFileName = '060_nutraceuticals.jsonl';
export const medicationsFile = join('client', 'public', 'dados', 'medicamentos-mapa-162.json');

const units = ['mg', 'mcg', 'g', 'UI', 'ml', '%', 'milhões de UFC', 'gotas', 'cápsula', 'sachê'];
const medicationUnits = ['ml', 'comprimido', 'unidade', 'g', 'cápsula'];

function fail(file, line, message) {
  throw new Error(`${file}, linha ${line}: ${message}`);
}

function doseOf(text, file, line) {
  if (text === '') return null;
  const value = Number(text);
  if (!Number.isFinite(value) || value < 0) fail(file, line, `dose inválida "${text}"`);
  return value;
}

function put(row, key, value) {
  if (value !== null && value !== '') row[key] = value;
}

export function convertNutraceuticals(rows, file = 'nutraceuticals.csv') {
  const seen = new Set();
  return rows.map((source, index) => {
    const line = index + 2;
    if (!source.key || seen.has(source.key)) fail(file, line, 'chave vazia ou repetida');
    seen.add(source.key);
    if (!source.source.trim()) fail(file, line, 'linha sem fonte');
    if (!units.includes(source.unit)) fail(file, line, `unidade fora da lista: ${source.unit}`);
    if (source.species && !['cao', 'gato'].includes(source.species)) fail(file, line, `espécie inválida: ${source.species}`);
    const min = doseOf(source.dose_min_per_kg, file, line);
    const max = doseOf(source.dose_max_per_kg, file, line);
    if ((min !== null || max !== null) && !source.dose_source.trim()) fail(file, line, 'dose por kg sem fonte própria');
    if ((min !== null || max !== null) && !source.species) fail(file, line, 'dose por kg sem espécie: a fonte dá a dose de uma espécie');
    if (min !== null && max !== null && max < min) fail(file, line, 'dose máxima menor que a mínima');
    if (source.tutor_text.length > 200 || source.tutor_text_es.length > 200) fail(file, line, 'texto do tutor acima de 200 letras');
    const row = { id: nameBasedUuid(catalogNamespace, `nutraceutico:${source.key}`), name: source.name };
    put(row, 'name_es', source.name_es);
    row.unit = source.unit;
    put(row, 'dose_min_per_kg', min);
    put(row, 'dose_max_per_kg', max);
    put(row, 'species', source.species);
    put(row, 'notes', source.notes);
    put(row, 'notes_es', source.notes_es);
    put(row, 'search_terms', source.search_terms);
    put(row, 'tutor_text', source.tutor_text);
    put(row, 'tutor_text_es', source.tutor_text_es);
    row.is_medicine = false;
    row.source = [source.source, source.dose_source].filter((s) => s.trim()).join('; dose: ');
    return row;
  });
}

// A commercial medicine needs its registration read in a public source (MAPA's list or the
// label); a manipulated active needs its class from the ATCvet index. No dose is ever shipped.
export function convertMedications(rows, file = 'medications.csv') {
  const catalog = [];
  const mapa = [];
  const seen = new Set();
  rows.forEach((source, index) => {
    const line = index + 2;
    if (!source.key || seen.has(source.key)) fail(file, line, 'chave vazia ou repetida');
    seen.add(source.key);
    if (!source.source.trim()) fail(file, line, 'linha sem fonte');
    if (!source.class.trim()) fail(file, line, 'medicamento sem classe');
    const commercial = source.kind === 'comercial';
    if (!commercial && source.kind !== 'manipulado') fail(file, line, `tipo inválido: ${source.kind}`);
    if (commercial && !source.registration.trim()) fail(file, line, 'comercial sem registro lido na fonte');
    if (!commercial && !source.atc_code.trim()) fail(file, line, 'ativo manipulado sem código ATCvet');
    const unit = commercial ? source.unit : source.unit || 'mg';
    if (commercial && !medicationUnits.includes(unit)) fail(file, line, `unidade fora da lista: ${unit}`);
    const actives = source.active_principle.trim();
    const notes = commercial
      ? `Medicamento veterinário comercial (${source.class}). Princípio ativo: ${actives}. Forma: ${source.form}. ` +
        `Registro MAPA ${source.registration}, ${source.laboratory}. Sem dose no cadastro: siga a bula e informe a quantidade.`
      : `Medicamento (${source.class}). Ativo manipulado (ATCvet ${source.atc_code}).`;
    const notesEs = commercial
      ? `Medicamento veterinario comercial registrado en Brasil (MAPA ${source.registration}). Principio activo: ${actives}. ` +
        'Sin dosis registrada: siga el prospecto e informe la cantidad.'
      : `Medicamento (${source.class_es || source.class}). Activo magistral (ATCvet ${source.atc_code}).`;
    const searchTerms = [actives, source.class, source.laboratory, commercial ? 'medicamento comercial' : 'ativo manipulado',
      source.registration].filter((s) => s && s.trim()).join(', ').toLowerCase();
    const row = { id: nameBasedUuid(catalogNamespace, `medicamento:${source.key}`), name: source.name, unit, notes, notes_es: notesEs };
    put(row, 'species', source.species);
    row.search_terms = searchTerms;
    row.is_medicine = true;
    row.source = source.source;
    catalog.push(row);
    if (commercial) mapa.push([source.name.toUpperCase(), unit, source.species, notes, notesEs, searchTerms]);
  });
  return { catalog, mapa };
}

export function jsonLines(rows) {
  return rows.map((row) => JSON.stringify(row)).join('\n') + (rows.length ? '\n' : '');
}

export function buildCatalogFiles() {
  const nutraceuticals = convertNutraceuticals(readCsvObjects(join(sourcesDir, 'nutraceuticals.csv')));
  const medications = convertMedications(readCsvObjects(join(sourcesDir, 'medications.csv')));
  return [
    { path: join(seedDir, seedFileName), text: jsonLines([...nutraceuticals, ...medications.catalog]) },
    { path: join(repoDir, medicationsFile), text: JSON.stringify(medications.mapa) + '\n' },
  ];
}

function readOrEmpty(path) {
  try { return readFileSync(path, 'utf8'); } catch { return ''; }
}

function main() {
  const check = process.argv.includes('--check');
  let stale = 0;
  for (const { path, text } of buildCatalogFiles()) {
    if (check) {
      if (readOrEmpty(path) !== text) { console.error(`${path} difere das fontes: rode catalog_convert.mjs`); ++stale; }
    } else {
      writeFileSync(path, text);
      console.log(`${path}: ${text.length} bytes`);
    }
  }
  if (stale) process.exit(1);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
