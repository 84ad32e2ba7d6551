#!/usr/bin/env node
// Copies the USDA SR24 foods named in foods_usda_map.csv and foods_usda_added.csv out of the
// cronometer jar (fetch_usda.sh downloads it) into server/seed/sources/usda_sr24/selected_foods.txt,
// so the seed files rebuild from the repository alone.
// Usage: node server/seed/tools/foods_usda_extract.mjs [path/to/usda_sr24.jar]
import { writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { readUsdaAdded, readUsdaMap } from './foods_usda.mjs';
import { readZipEntries } from './foods_zip.mjs';

const tools = dirname(fileURLToPath(import.meta.url));
const repoRoot = resolve(tools, '../../..');
const jar = process.argv[2] ?? join(repoRoot, 'build/foods-cache/usr/share/cronometer/usda_sr24.jar');

const numbers = new Set([
    ...readUsdaMap(join(tools, 'foods_usda_map.csv')).map((row) => row.ndb),
    ...readUsdaAdded(join(tools, 'foods_usda_added.csv')).map((row) => row.ndb),
]);
const zip = readZipEntries(jar);
const lines = [...numbers].sort().map((ndb) => {
    const xml = zip.read(`usda_sr24/${ndb}.xml`);
    if (!xml) throw new Error(`O alimento USDA ${ndb} não está em ${jar}`);
    const text = xml.toString('utf8').trim();
    if (text.includes('\n')) throw new Error(`usda_sr24/${ndb}.xml tem mais de uma linha`);
    return text;
});
const output = join(repoRoot, 'server/seed/sources/usda_sr24/selected_foods.txt');
writeFileSync(output, lines.join('\n') + '\n');
console.log(`${lines.length} alimentos USDA em ${output}`);
