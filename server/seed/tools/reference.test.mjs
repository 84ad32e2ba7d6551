// The shipped requirement profiles and breeds against their source tables.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync, cpSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildReferenceFiles } from './reference.mjs';
import { readCatalog } from './seed_catalog.mjs';
import { convertAmount, convertRequirements } from './reference_requirements.mjs';
import { convertBreeds } from './reference_breeds.mjs';
import { referenceId } from './reference_ids.mjs';

const seedDir = join(dirname(fileURLToPath(import.meta.url)), '..');
const catalog = readCatalog(join(seedDir, '..', '..'));
const readRows = (name) => readFileSync(join(seedDir, name), 'utf8').trimEnd().split('\n').map((l) => JSON.parse(l));
const profiles = readRows('030_requirement_profiles.jsonl');
const values = readRows('031_requirement_values.jsonl');
const breeds = readRows('040_breeds.jsonl');

function value(profileKey, code) {
  const id = referenceId(`requirement_profiles:${profileKey}`);
  return values.find((v) => v.profile_id === id && v.nutrient_code === code);
}

test('the seed files are what the sources give, byte for byte', () => {
  for (const { name, text } of buildReferenceFiles().files) {
    assert.equal(readFileSync(join(seedDir, name), 'utf8'), text, name);
  }
});

test('counts: 17 profiles, at least 150 dog and 40 cat breeds', () => {
  assert.equal(profiles.length, 17);
  assert.ok(breeds.filter((b) => b.species === 'cao').length >= 150);
  assert.ok(breeds.filter((b) => b.species === 'gato').length >= 40);
});

test('every requirement names a catalog code and a shipped profile, once per profile', () => {
  const ids = new Set(profiles.map((p) => p.id));
  const keys = new Set();
  for (const v of values) {
    assert.ok(catalog.has(v.nutrient_code), v.nutrient_code);
    assert.ok(ids.has(v.profile_id));
    const key = `${v.profile_id}/${v.nutrient_code}`;
    assert.ok(!keys.has(key), key);
    keys.add(key);
  }
});

test('bounds are non-negative and the minimum never passes the maximum', () => {
  for (const v of values) {
    for (const b of [v.min_per_1000kcal, v.max_per_1000kcal]) assert.ok(b === null || (typeof b === 'number' && b >= 0));
    if (v.min_per_1000kcal !== null && v.max_per_1000kcal !== null) assert.ok(v.min_per_1000kcal <= v.max_per_1000kcal);
  }
});

// [profile, code, min, max] in the catalog unit, read from the source tables by hand.
const spotValues = [
  ['fediaf2025_cao_adulto_110', 'proteina', 45, null],          // g stays g; no maximum given
  ['fediaf2025_cao_adulto_110', 'vit_d', 138, 800],             // IU stays UI
  ['fediaf2025_gato_gestacao_lactacao', 'arginina', 2780, null], // 2.78 g → mg
  ['fediaf2025_gato_adulto_100', 'taurina', 500, null],         // canned 0.5 g and dry 0.25 g: the stricter
  ['fediaf2025_cao_filhote_final', 'calcio', 2500, 4500],       // adult size up to / over 15 kg: the stricter
  ['aafco2014_cao_adulto', 'calcio', 1250, 6250],
  ['aafco2014_cao_filhote', 'calcio', 3000, 4500],              // with the large-size growth maximum
  ['aafco2014_cao_gestacao_lactacao', 'calcio', 3000, 6250],    // without it: that row is for puppies only
  ['aafco2014_cao_adulto', 'selenio', 80, 500],                 // 0.08 and 0.5 mg → mcg
  ['aafco2014_cao_adulto', 'iodo', 250, 2750],                  // mg → mcg, both bounds
  ['aafco2014_cao_adulto', 'vit_b12', 7, null],                 // 0.007 mg → mcg
  ['aafco2014_gato_filhote', 'cobre', 3.75, null],              // extruded 3.75 and canned 2.1: the stricter
  ['nrc2006_cao_adulto', 'vit_a', 1263.33, null],               // 379 µg retinol → UI
  ['nrc2006_cao_adulto', 'vit_e', 11.92, null],                 // 8 mg alpha-tocopherol → UI
  ['nrc2006_gato_adulto', 'vit_d', 64, null],                   // 1.6 µg → UI
  ['nrc2006_gato_adulto', 'zinco', 18.4, null],
];

test('spot values per source', () => {
  for (const [profile, code, min, max] of spotValues) {
    const v = value(profile, code);
    assert.ok(v, `${profile} ${code}`);
    assert.deepEqual([v.min_per_1000kcal, v.max_per_1000kcal], [min, max], `${profile} ${code}`);
  }
});

test('a nutrient the source lists without any level keeps its row with both bounds null', () => {
  const v = value('fediaf2025_cao_adulto_110', 'biotina');
  assert.deepEqual([v.min_per_1000kcal, v.max_per_1000kcal], [null, null]);
  assert.match(v.note, /no level set|'-'/);
});

test('values keep the order of the source table', () => {
  const id = referenceId('requirement_profiles:fediaf2025_cao_adulto_110');
  const codes = values.filter((v) => v.profile_id === id).map((v) => v.nutrient_code);
  assert.deepEqual(codes.slice(0, 4), ['proteina', 'arginina', 'histidina', 'isoleucina']);
});

test('profiles carry species, life stage and source of their table', () => {
  const nrc = profiles.find((p) => p.id === referenceId('requirement_profiles:nrc2006_gato_adulto'));
  assert.equal(nrc.species, 'gato');
  assert.equal(nrc.life_stage, 'adulto');
  assert.match(nrc.source, /NRC 2006.*partial-approximate/);
  assert.ok(profiles.every((p) => p.active === true && p.name && p.name_es));
});

test('unit conversions', () => {
  const cases = [
    ['calcio', 1.25, 'g', 'mg', 1250],
    ['selenio', 0.0875, 'mg', 'mcg', 87.5],
    ['vit_a', 1, 'mcg', 'UI', 3.33333],
    ['vit_d', 1, 'mcg', 'UI', 40],
    ['vit_e', 1, 'mg', 'UI', 1.49],
    ['proteina', 45, 'g', 'g', 45],
  ];
  for (const [code, amount, from, to, expected] of cases) assert.equal(convertAmount(code, amount, from, to), expected, code);
  assert.throws(() => convertAmount('calcio', 1, 'UI', 'mg'));
});

function sourceCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'reference-'));
  cpSync(join(seedDir, 'sources'), dir, { recursive: true });
  return dir;
}

test('a source nutrient outside the catalog is reported, one left out on purpose is not', () => {
  const dir = sourceCopy();
  const file = join(dir, 'requirements', 'nrc2006_cao_adulto.csv');
  const lines = readFileSync(file, 'utf8').trimEnd().split('\n');
  const last = lines.at(-1);
  lines.push(last.replace(/,[^,]+,([^,]+),[^,]*,[^,]*,[^,]*$/, ',Boron,$1,1,,'));
  lines.push(last.replace(/,[^,]+,([^,]+),[^,]*,[^,]*,[^,]*$/, ',Ca:P ratio,$1,1,2,'));
  writeFileSync(file, lines.join('\n') + '\n');
  const result = convertRequirements(join(dir, 'requirements'), join(dir, 'requirement_profiles.csv'), catalog);
  assert.deepEqual(result.unmapped, [{ profile: 'nrc2006_cao_adulto', nutrient: 'Boron' }]);
  assert.ok(result.skipped.some((s) => s.profile === 'nrc2006_cao_adulto' && s.nutrient === 'Ca:P ratio'));
});

test('breeds: sizes, weights and review status', () => {
  const shepherd = breeds.find((b) => b.species === 'cao' && b.name === 'Pastor Alemão');
  assert.deepEqual(
    [shepherd.adult_weight_female_min_kg, shepherd.adult_weight_female_max_kg, shepherd.adult_weight_female_kg,
      shepherd.adult_weight_male_min_kg, shepherd.adult_weight_male_max_kg, shepherd.adult_weight_male_kg],
    [22, 32, 27, 30, 40, 35]);
  assert.equal(shepherd.weight_review_status, 'publicado');
  for (const b of breeds) {
    assert.ok(['pequena', 'media', 'grande', 'gigante'].includes(b.size), b.name);
    assert.ok(b.weight_source, b.name);
    if (b.weight_review_status === 'publicado') assert.match(b.weight_source, /^Padrão (FCI|AKC|UKC)/, b.name);
    else assert.equal(b.weight_review_status, 'em_validacao', b.name);
  }
  // No cat standard states a weight: every cat weight waits for review.
  assert.ok(breeds.filter((b) => b.species === 'gato').every((b) => b.weight_review_status === 'em_validacao'));
});

test('bad breed rows are refused', () => {
  const header = 'key,species,name,name_es,size,female_min_kg,female_max_kg,male_min_kg,male_max_kg,weight_source,status';
  const bad = [
    'x,cao,X,X,enorme,1,2,1,2,Padrão FCI,publicado',        // size outside the list
    'x,cao,X,X,pequena,3,2,1,2,Padrão FCI,publicado',       // minimum above maximum
    'x,cao,X,X,pequena,1,,1,2,Padrão FCI,em_validacao',     // range with one side
    'x,cao,X,X,pequena,,,1,2,Padrão FCI,publicado',         // published without both sexes
    'x,cao,X,X,pequena,1,2,1,2,,em_validacao',              // weight without a source
    'x,cao,X,X,pequena,0,2,1,2,Padrão FCI,em_validacao',    // zero weight
  ];
  const dir = mkdtempSync(join(tmpdir(), 'breeds-'));
  for (const row of bad) {
    const file = join(dir, 'breeds.csv');
    writeFileSync(file, `${header}\n${row}\n`);
    assert.throws(() => convertBreeds(file), undefined, row);
  }
});
