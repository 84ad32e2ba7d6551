// Requirement profiles per 1000 kcal: the hand-transcribed FEDIAF, AAFCO and NRC tables in
// sources/requirements become requirement_profiles and requirement_values rows.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { readCsvObjects } from './reference_csv.mjs';
import { referenceId } from './reference_ids.mjs';

// Source nutrient name (as printed by each standard) → catalog code. Variants of one nutrient
// ("Selenium (wet diets)" and "(dry diets)") name the same code and are merged below.
const nutrientCodes = new Map(Object.entries({
  'Protein': 'proteina', 'Crude Protein': 'proteina',
  'Arginine': 'arginina', 'Histidine': 'histidina', 'Isoleucine': 'isoleucina', 'Leucine': 'leucina',
  'Lysine': 'lisina', 'Methionine': 'metionina', 'Threonine': 'treonina', 'Tryptophan': 'triptofano',
  'Valine': 'valina', 'Phenylalanine': 'fenilalanina',
  'Methionine-cystine': 'metionina_cistina', 'Methionine + cystine': 'metionina_cistina',
  'Phenylalanine-tyrosine': 'fenilalanina_tirosina', 'Phenylalanine + tyrosine': 'fenilalanina_tirosina',
  'Taurine (canned)': 'taurina', 'Taurine (extruded)': 'taurina',
  'Taurine (canned pet food)': 'taurina', 'Taurine (dry pet food)': 'taurina',
  'Fat': 'gordura_total', 'Crude Fat': 'gordura_total', 'Total Fat': 'gordura_total',
  // Linoleic and arachidonic acid go to the omega codes: the evaluation prefers them to the
  // fatty-acid aliases, and the food table fills both.
  'Linoleic acid': 'omega6_la', 'Linoleic acid (omega-6)': 'omega6_la',
  'Arachidonic acid': 'omega6_aa', 'Arachidonic acid (omega-6)': 'omega6_aa',
  'alpha-Linolenic acid': 'omega3_ala', 'Alpha-linolenic acid (omega-3)': 'omega3_ala',
  'Calcium': 'calcio', 'Calcium (a: adult BW up to 15 kg)': 'calcio', 'Calcium (b: adult BW over 15 kg)': 'calcio',
  'Calcium (growth of large-size dogs, >=70 lb adult weight)': 'calcio',
  'Phosphorus': 'fosforo', 'Potassium': 'potassio', 'Sodium': 'sodio', 'Magnesium': 'magnesio',
  'Chloride': 'cloro', 'Chlorine': 'cloro',
  'Iron': 'ferro', 'Manganese': 'manganes', 'Zinc': 'zinco', 'Iodine': 'iodo',
  'Copper': 'cobre', 'Copper (extruded)': 'cobre', 'Copper (canned)': 'cobre',
  'Selenium': 'selenio', 'Selenium (wet diets)': 'selenio', 'Selenium (dry diets)': 'selenio',
  'Vitamin A': 'vit_a', 'Vitamin D': 'vit_d', 'Vitamin E': 'vit_e', 'Vitamin K': 'vit_k',
  'Thiamine': 'vit_b1', 'Vitamin B1 (Thiamine)': 'vit_b1', 'Vitamin B1 (Thiamin)': 'vit_b1', 'Vitamin B1 (thiamin)': 'vit_b1',
  'Riboflavin': 'vit_b2', 'Vitamin B2 (Riboflavin)': 'vit_b2',
  'Niacin': 'niacina', 'Vitamin B3 (Niacin)': 'niacina',
  'Pantothenic acid': 'pantotenico', 'Pantothenic Acid': 'pantotenico', 'Vitamin B5 (Pantothenic acid)': 'pantotenico',
  'Pyridoxine': 'vit_b6', 'Vitamin B6': 'vit_b6', 'Vitamin B6 (Pyridoxine)': 'vit_b6',
  'Biotin': 'biotina', 'Vitamin B7 (Biotin)': 'biotina',
  'Folic acid': 'folato', 'Folic Acid': 'folato', 'Vitamin B9 (Folic acid)': 'folato',
  'Vitamin B12': 'vit_b12', 'Vitamin B12 (Cyanocobalamin)': 'vit_b12',
  'Choline': 'colina',
}));

// Source rows left out on purpose because the catalog has no code for them. Any other name
// without a code stops the conversion.
export const knownUnmapped = new Map(Object.entries({
  // Ratios are not amounts per 1000 kcal; the engine judges Ca:P and omega-6:omega-3 with its
  // own ratio targets by species and life stage.
  'Ca:P ratio': 'razão Ca:P',
  'Ca / P ratio': 'razão Ca:P',
  'Ca / P ratio (a: adult BW up to 15 kg)': 'razão Ca:P',
  'Ca / P ratio (b: adult BW over 15 kg)': 'razão Ca:P',
  '(Linoleic + Arachidonic):(alpha-Linolenic + EPA + DHA) ratio': 'razão ômega-6:ômega-3',
  // The catalog keeps EPA and DHA apart and has no code for their sum.
  'Eicosapentaenoic + Docosahexaenoic acid': 'EPA + DHA (soma)',
  'EPA + DHA (omega-3)': 'EPA + DHA (soma)',
}));

// Rows that limit the growth of puppies only; a profile that shares the growth column (AAFCO
// gestation and lactation) leaves them out instead of holding a bitch to a puppy's limit.
const growthOnly = new Set(['Calcium (growth of large-size dogs, >=70 lb adult weight)']);

// Size of each mass unit in milligrams, and the catalog's international units per milligram of
// the pure substance (vitamin A as retinol, D as cholecalciferol, E as alpha-tocopherol).
const milligrams = { g: 1000, mg: 1, mcg: 0.001 };
const iuPerMg = { vit_a: 3333.333333, vit_d: 40000, vit_e: 1.49 };

function sourceUnit(text) {
  if (text.startsWith('ratio')) return 'ratio';
  const match = /^(g|mg|µg|IU)\/1000 kcal ME$/.exec(text);
  if (!match) throw new Error(`unidade desconhecida: ${text}`);
  return { g: 'g', mg: 'mg', 'µg': 'mcg', IU: 'UI' }[match[1]];
}

// The sources print at most four significant digits; six keep them exactly and drop the noise of
// the factors (0.007 mg → 7 mcg, not 7.000000000000001; 252 µg of vitamin A → 840 UI, not 839.9999999).
function tidy(value) {
  return Number(value.toPrecision(6));
}

// An amount in the source unit → the catalog unit of the code.
export function convertAmount(code, value, fromUnit, catalogUnit) {
  if (fromUnit === catalogUnit) return value;
  if (catalogUnit === 'UI' && fromUnit in milligrams && code in iuPerMg) {
    return tidy(value * milligrams[fromUnit] * iuPerMg[code]);
  }
  if (fromUnit in milligrams && catalogUnit in milligrams) {
    return tidy((value * milligrams[fromUnit]) / milligrams[catalogUnit]);
  }
  throw new Error(`não há conversão de ${fromUnit} para ${catalogUnit} em ${code}`);
}

function bound(text, where) {
  if (text.trim() === '') return null;
  const value = Number(text);
  if (!Number.isFinite(value) || value < 0) throw new Error(`${where}: valor inválido "${text}"`);
  return value;
}

function shown(value) {
  return value === null ? '—' : String(value);
}

// Several source rows for one code (wet/dry, canned/extruded, by adult size) become one
// requirement that satisfies all of them: the highest minimum and the lowest maximum.
function mergeVariants(rows) {
  if (rows.length === 1) return rows[0];
  const mins = rows.map((r) => r.min).filter((v) => v !== null);
  const maxs = rows.map((r) => r.max).filter((v) => v !== null);
  const parts = rows.map((r) => `${r.nutrient}: mín ${shown(r.min)}, máx ${shown(r.max)}${r.note ? ` (${r.note})` : ''}`);
  return {
    ...rows[0],
    min: mins.length ? Math.max(...mins) : null,
    max: maxs.length ? Math.min(...maxs) : null,
    note: `Linhas da fonte reunidas, vale o limite mais exigente. ${parts.join(' | ')}`,
  };
}

function profileRows(file, indexRow, catalog, unmapped, skipped) {
  const profileId = indexRow.file.replace(/\.csv$/, '');
  const byCode = new Map();
  const rows = readCsvObjects(file);
  if (rows.length === 0) throw new Error(`${file}: sem linhas`);
  rows.forEach((row, i) => {
    const where = `${indexRow.file}:${i + 2}`;
    if (row.profile_id !== profileId || row.species !== indexRow.species || row.life_stage !== indexRow.life_stage
        || row.source !== rows[0].source) {
      throw new Error(`${where}: perfil, espécie, fase ou fonte diferente do índice`);
    }
    if (knownUnmapped.has(row.nutrient) || (growthOnly.has(row.nutrient) && row.life_stage !== 'filhote')) {
      skipped.push({ profile: profileId, nutrient: row.nutrient });
      return;
    }
    const code = nutrientCodes.get(row.nutrient);
    if (!code || !catalog.has(code)) {
      unmapped.push({ profile: profileId, nutrient: row.nutrient });
      return;
    }
    const from = sourceUnit(row.unit);
    const to = catalog.get(code).unit;
    const min = bound(row.min, where);
    const max = bound(row.max, where);
    const converted = from === to ? '' : `Convertido de ${row.unit.replace(' ME', '')} para ${to}: mín ${shown(min)}, máx ${shown(max)}. `;
    const entry = {
      nutrient: row.nutrient,
      min: min === null ? null : convertAmount(code, min, from, to),
      max: max === null ? null : convertAmount(code, max, from, to),
      note: `${converted}${row.note}`.trim(),
    };
    if (!byCode.has(code)) byCode.set(code, []);
    byCode.get(code).push(entry);
  });
  return { profileId, source: rows[0].source, values: [...byCode].map(([code, list]) => ({ code, ...mergeVariants(list) })) };
}

// → { profiles, values, unmapped, skipped }; unmapped lists source names without a code.
export function convertRequirements(sourceDir, namesFile, catalog) {
  const names = new Map(readCsvObjects(namesFile).map((r) => [r.profile_id, r]));
  const profiles = [];
  const values = [];
  const unmapped = [];
  const skipped = [];
  for (const indexRow of readCsvObjects(join(sourceDir, 'profiles_index.csv'))) {
    if (indexRow.status === 'missing') continue;  // listed in the index, not produced by the source
    const file = join(sourceDir, indexRow.file);
    if (!existsSync(file)) throw new Error(`${indexRow.file}: listado no índice e ausente`);
    const profile = profileRows(file, indexRow, catalog, unmapped, skipped);
    const name = names.get(profile.profileId);
    if (!name) throw new Error(`${profile.profileId}: sem nome em ${namesFile}`);
    const id = referenceId(`requirement_profiles:${profile.profileId}`);
    const status = indexRow.status === 'complete' ? '' : ` [${indexRow.status}: ${indexRow.comment}]`;
    profiles.push({
      id, name: name.name, name_es: name.name_es, species: indexRow.species, life_stage: indexRow.life_stage,
      source: `${profile.source}${status}`, active: true,
    });
    for (const [position, v] of profile.values.entries()) {
      if (v.min !== null && v.max !== null && v.min > v.max) {
        throw new Error(`${profile.profileId} ${v.code}: mínimo ${v.min} acima do máximo ${v.max}`);
      }
      values.push({
        profile_id: id, nutrient_code: v.code, position, min_per_1000kcal: v.min, max_per_1000kcal: v.max,
        note: v.note || null,
      });
    }
  }
  return { profiles, values, unmapped, skipped };
}
