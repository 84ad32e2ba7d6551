// Breeds with their adult weights: the reviewed table sources/breeds.csv becomes breeds rows.
import { readCsvObjects } from './reference_csv.mjs';
import { referenceId } from './reference_ids.mjs';

const sizes = new Set(['pequena', 'media', 'grande', 'gigante']);
const statuses = new Set(['em_validacao', 'ajuste', 'publicado', 'recusado']);

function weight(text, where) {
  if (text.trim() === '') return null;
  const value = Number(text);
  if (!Number.isFinite(value) || value <= 0) throw new Error(`${where}: peso inválido "${text}"`);
  return value;
}

// A sex's range gives its reference weight as the middle of the range.
function side(minText, maxText, where) {
  const min = weight(minText, where);
  const max = weight(maxText, where);
  if ((min === null) !== (max === null)) throw new Error(`${where}: faixa de peso com um lado só`);
  if (min !== null && min > max) throw new Error(`${where}: peso mínimo acima do máximo`);
  return { min, max, mid: min === null ? null : Number(((min + max) / 2).toPrecision(10)) };
}

export function convertBreeds(file) {
  const seen = new Set();
  return readCsvObjects(file).map((row, i) => {
    const where = `${file}:${i + 2}`;
    if (!/^[a-z0-9_]+$/.test(row.key)) throw new Error(`${where}: chave inválida "${row.key}"`);
    if (row.species !== 'cao' && row.species !== 'gato') throw new Error(`${where}: espécie inválida`);
    if (!sizes.has(row.size)) throw new Error(`${where}: porte inválido "${row.size}"`);
    if (!statuses.has(row.status)) throw new Error(`${where}: situação inválida "${row.status}"`);
    if (!row.name.trim() || !row.name_es.trim()) throw new Error(`${where}: nome vazio`);
    for (const unique of [`${row.species}:${row.key}`, `${row.species}:nome:${row.name}`]) {
      if (seen.has(unique)) throw new Error(`${where}: repetido (${unique})`);
      seen.add(unique);
    }
    const female = side(row.female_min_kg, row.female_max_kg, where);
    const male = side(row.male_min_kg, row.male_max_kg, where);
    const hasWeight = female.min !== null || male.min !== null;
    if (hasWeight && !row.weight_source.trim()) throw new Error(`${where}: peso sem fonte`);
    if (row.status === 'publicado' && (female.min === null || male.min === null)) {
      throw new Error(`${where}: publicado sem os pesos dos dois sexos`);
    }
    return {
      id: referenceId(`breeds:${row.species}:${row.key}`),
      name: row.name, name_es: row.name_es, species: row.species, size: row.size,
      adult_weight_female_kg: female.mid, adult_weight_male_kg: male.mid,
      adult_weight_male_min_kg: male.min, adult_weight_male_max_kg: male.max,
      adult_weight_female_min_kg: female.min, adult_weight_female_max_kg: female.max,
      weight_source: row.weight_source || null, weight_review_status: row.status, active: true,
    };
  });
}
