// Writes the shipped reference seed files for requirement profiles and breeds from the reviewed
// source tables in ../sources. Deterministic: the same sources always give the same bytes.
//   node server/seed/tools/reference.mjs           write the files
//   node server/seed/tools/reference.mjs --check   fail when a file differs from its sources
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readCatalog } from './seed_catalog.mjs';
import { convertRequirements } from './reference_requirements.mjs';
import { convertBreeds } from './reference_breeds.mjs';

const seedDir = join(dirname(fileURLToPath(import.meta.url)), '..');
const repoDir = join(seedDir, '..', '..');

export function jsonLines(rows) {
  return rows.map((row) => JSON.stringify(row)).join('\n') + '\n';
}

// → { files: [{ name, text }], unmapped, skipped }
export function buildReferenceFiles() {
  const catalog = readCatalog(repoDir);
  const requirements = convertRequirements(
    join(seedDir, 'sources', 'requirements'), join(seedDir, 'sources', 'requirement_profiles.csv'), catalog);
  const breeds = convertBreeds(join(seedDir, 'sources', 'breeds.csv'));
  return {
    files: [
      { name: '030_requirement_profiles.jsonl', text: jsonLines(requirements.profiles) },
      { name: '031_requirement_values.jsonl', text: jsonLines(requirements.values) },
      { name: '040_breeds.jsonl', text: jsonLines(breeds) },
    ],
    unmapped: requirements.unmapped,
    skipped: requirements.skipped,
  };
}

function readOrEmpty(path) {
  try { return readFileSync(path, 'utf8'); } catch { return ''; }
}

function main() {
  const check = process.argv.includes('--check');
  const { files, unmapped, skipped } = buildReferenceFiles();
  const skippedNames = [...new Set(skipped.map((s) => s.nutrient))];
  if (skippedNames.length) console.log(`Linhas da fonte deixadas de fora de propósito (razões, EPA + DHA, limite só de filhotes fora do perfil de filhote): ${skippedNames.join('; ')}`);
  if (unmapped.length) {
    console.error('Nutrientes da fonte sem código no catálogo (mapeie ou liste em knownUnmapped):');
    for (const u of unmapped) console.error(`  ${u.profile}: ${u.nutrient}`);
    process.exit(1);
  }
  let stale = 0;
  for (const { name, text } of files) {
    const path = join(seedDir, name);
    if (check) {
      if (readOrEmpty(path) !== text) { console.error(`${name} difere das fontes: rode reference.mjs`); ++stale; }
    } else {
      writeFileSync(path, text);
      console.log(`${name}: ${text.split('\n').length - 1} linhas`);
    }
  }
  if (stale) process.exit(1);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
