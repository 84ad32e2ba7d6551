#!/usr/bin/env node
// Writes the base-food seed files: 010_foods.jsonl and the food_nutrients files 021 (TACO values),
// 022 (USDA SR24 values filling what TACO lacks) and 023 (foods TACO lacks: USDA SR24 and
// stoichiometric supplements). Same inputs, same bytes: ids are name-based UUIDs, rows keep a
// fixed order and amounts are exact decimals.
//
// Usage: node server/seed/tools/foods_convert.mjs [--out DIR] [--engine PATH] [--coverage]
//   --out       folder for the seed files (default server/seed)
//   --engine    the engine that classifies food names: its WebAssembly module (a .mjs file) or
//               its command-line tool (default build/wasm/bin/pradelo-engine.mjs when built, else
//               build/bin/pradelo-engine)
//   --coverage  also print, per catalog nutrient, how many base foods have a value
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

import { milligramsPerUnit, readCatalog } from './seed_catalog.mjs';
import { nameBasedUuid } from './seed_ids.mjs';
import { formatDecimal } from './foods_decimal.mjs';
import { SUPPLEMENTS, supplementAmounts } from './foods_stoichiometry.mjs';
import { AMINO_ACID_CODES, FATTY_ACID_CODES, MAIN_TABLE_CODES, readTaco } from './foods_taco.mjs';
import { readUsdaAdded, readUsdaExtract, readUsdaMap } from './foods_usda.mjs';

const tools = dirname(fileURLToPath(import.meta.url));
export const REPO_ROOT = resolve(tools, '../../..');

// Namespace of the name-based ids of shipped base foods ("taco:1", "usda:05027", "pradelo:taurina").
const ID_NAMESPACE = 'b7a3c1e2-5d4f-4a60-9c8e-2f1d0e6b9a47';

const TACO_SOURCE = 'TACO 4ª ed., NEPA-UNICAMP, 2011.';
const USDA_SOURCE = 'USDA National Nutrient Database for Standard Reference, Release 24 (2011), domínio público';

export function nameBasedId(name) {
    return nameBasedUuid(ID_NAMESPACE, name);
}

// The food group comes from the engine's own classification by name, never from a copy of it.
async function engineCaller(engine) {
    if (!existsSync(engine)) throw new Error(`Falta ${engine}: construa o motor (make build) ou indique --engine.`);
    if (engine.endsWith('.mjs')) {
        const { default: createEngine } = await import(pathToFileURL(engine).href);
        const module = await createEngine();
        return (operation, input) => module.call(operation, JSON.stringify(input));
    }
    return (operation, input) => {
        const result = spawnSync(engine, [operation], { input: JSON.stringify(input), encoding: 'utf8' });
        if (result.error) throw new Error(`Não foi possível executar ${engine}: ${result.error.message}`);
        if (result.status !== 0) throw new Error(`${engine} ${operation} falhou: ${result.stdout}${result.stderr}`);
        return result.stdout;
    };
}

export function defaultEngine(repoRoot) {
    const wasm = join(repoRoot, 'build/wasm/bin/pradelo-engine.mjs');
    return existsSync(wasm) ? wasm : join(repoRoot, 'build/bin/pradelo-engine');
}

function nutrientNames(catalog, codes) {
    return [...codes].sort((a, b) => catalog.get(a).position - catalog.get(b).position).map((code) => catalog.get(code).name).join(', ');
}

// TACO's own columns stay TACO's: a no-data cell there is not filled from elsewhere. What TACO
// never measures, and the fatty and amino acids of foods its supplementary tables leave out, is.
function fillableCodes(food, usdaFood, omitted) {
    return [...usdaFood.amounts.keys()].filter((code) =>
        !MAIN_TABLE_CODES.has(code)
        && !(food.hasFattyAcids && FATTY_ACID_CODES.has(code))
        && !(food.hasAminoAcids && AMINO_ACID_CODES.has(code))
        && !food.amounts.has(code)
        && !omitted.includes(code));
}

function checkUsdaName(usdaFood, ndb, expected, file) {
    if (!usdaFood) throw new Error(`${file}: o alimento USDA ${ndb} não está no extrato (rode foods_usda_extract.mjs)`);
    if (usdaFood.name !== expected) throw new Error(`${file}: USDA ${ndb} é "${usdaFood.name}", não "${expected}"`);
}

// → { foods: [food rows], nutrients: { taco, usdaFill, added } } with rows as plain objects.
export function buildBaseFoods({ catalog, taco, usda, usdaMap, usdaAdded, classify }) {
    const foods = [];
    const nutrients = { taco: [], usdaFill: [], added: [] };
    const mapByTaco = new Map(usdaMap.map((row) => [row.taco, row]));
    const addRows = (list, id, amounts, codes) => {
        for (const code of codes) list.push({ food_id: id, nutrient_code: code, amount: amounts.get(code) });
    };

    for (const food of taco) {
        const id = nameBasedId(`taco:${food.number}`);
        const sourceParts = [TACO_SOURCE];
        const mapping = mapByTaco.get(food.number);
        let filled = [];
        if (mapping) {
            if (mapping.taco_nome !== food.name) throw new Error(`foods_usda_map.csv: TACO ${food.number} é "${food.name}", não "${mapping.taco_nome}"`);
            const usdaFood = usda.get(mapping.ndb);
            checkUsdaName(usdaFood, mapping.ndb, mapping.usda_descricao, 'foods_usda_map.csv');
            filled = fillableCodes(food, usdaFood, mapping.omitir);
            if (filled.length) {
                sourceParts.push(`Complementado com ${USDA_SOURCE}, NDB ${mapping.ndb} (${usdaFood.name}): ${nutrientNames(catalog, filled)}.`);
            }
            addRows(nutrients.usdaFill, id, usdaFood.amounts, filled);
        }
        if (food.traces.size) sourceParts.push(`Tr (traço) gravado como 0: ${nutrientNames(catalog, food.traces)}.`);
        for (const note of food.notes) sourceParts.push(`Nota: ${note}.`);
        foods.push({ id, name: food.name, kind: 'alimento', food_group: classify(food.name), food_table: 'taco', source: sourceParts.join(' ') });
        addRows(nutrients.taco, id, food.amounts, [...food.amounts.keys()]);
    }

    for (const row of usdaAdded) {
        const usdaFood = usda.get(row.ndb);
        checkUsdaName(usdaFood, row.ndb, row.usda_descricao, 'foods_usda_added.csv');
        const id = nameBasedId(`usda:${row.ndb}`);
        foods.push({ id, name: row.nome, kind: 'alimento', food_group: classify(row.nome), food_table: 'usda',
            source: `${USDA_SOURCE}, NDB ${row.ndb} (${usdaFood.name}).` });
        addRows(nutrients.added, id, usdaFood.amounts, [...usdaFood.amounts.keys()].filter((code) => !row.omitir.includes(code)));
    }

    for (const supplement of SUPPLEMENTS) {
        const id = nameBasedId(`pradelo:${supplement.key}`);
        const alimento = supplement.kind === 'alimento';
        foods.push({ id, name: supplement.name, kind: supplement.kind, food_group: alimento ? classify(supplement.name) : null,
            food_table: alimento ? 'pradelo' : null, source: supplement.source });
        const amounts = supplementAmounts(supplement);
        addRows(nutrients.added, id, amounts, [...amounts.keys()]);
    }

    const order = (rows) => rows.sort((a, b) => (a.food_id === b.food_id
        ? catalog.get(a.nutrient_code).position - catalog.get(b.nutrient_code).position : 0));
    checkBaseFoods(catalog, foods, [...nutrients.taco, ...nutrients.usdaFill, ...nutrients.added]);
    return { foods, nutrients: { taco: order(nutrients.taco), usdaFill: order(nutrients.usdaFill), added: order(nutrients.added) } };
}

function checkBaseFoods(catalog, foods, rows) {
    const names = new Set();
    const ids = new Set();
    for (const food of foods) {
        if (names.has(food.name)) throw new Error(`Nome repetido na base: "${food.name}"`);
        if (ids.has(food.id)) throw new Error(`Id repetido na base: ${food.id}`);
        names.add(food.name);
        ids.add(food.id);
    }
    const keys = new Set();
    for (const row of rows) {
        const nutrient = catalog.get(row.nutrient_code);
        if (!nutrient) throw new Error(`Nutriente fora do catálogo: ${row.nutrient_code}`);
        const key = `${row.food_id}/${row.nutrient_code}`;
        if (keys.has(key)) throw new Error(`Valor repetido: ${key}`);
        keys.add(key);
        const milligrams = milligramsPerUnit(nutrient.unit);
        if (milligrams !== null && Number(formatDecimal(row.amount)) * milligrams / 1000 > 100.5) {
            throw new Error(`${row.nutrient_code} passa de 100 g em 100 g no alimento ${row.food_id}`);
        }
    }
}

// JSON Lines with the keys in a fixed order; amounts as plain decimal numbers.
export function foodLine(food) {
    const row = { id: food.id, name: food.name, kind: food.kind };
    if (food.food_group) row.food_group = food.food_group;
    if (food.food_table) row.food_table = food.food_table;
    row.source = food.source;
    return JSON.stringify(row);
}

export function nutrientLine(row) {
    return `{"food_id":${JSON.stringify(row.food_id)},"nutrient_code":${JSON.stringify(row.nutrient_code)},"amount_per_100g":${formatDecimal(row.amount)}}`;
}

export const OUTPUT_FILES = {
    foods: '010_foods.jsonl',
    taco: '021_food_nutrients.jsonl',
    usdaFill: '022_food_nutrients.jsonl',
    added: '023_food_nutrients.jsonl',
};

export async function loadInputs(repoRoot, engine) {
    const call = await engineCaller(engine);
    const groups = new Map();
    return {
        call,
        catalog: readCatalog(repoRoot),
        taco: readTaco(join(repoRoot, 'server/seed/sources/taco')),
        usda: readUsdaExtract(join(repoRoot, 'server/seed/sources/usda_sr24/selected_foods.txt')),
        usdaMap: readUsdaMap(join(repoRoot, 'server/seed/tools/foods_usda_map.csv')),
        usdaAdded: readUsdaAdded(join(repoRoot, 'server/seed/tools/foods_usda_added.csv')),
        classify: (name) => {
            if (!groups.has(name)) groups.set(name, JSON.parse(call('groupByName', { name, kind: 'alimento' })));
            return groups.get(name);
        },
    };
}

export function writeSeedFiles(outDir, built) {
    mkdirSync(outDir, { recursive: true });
    const write = (file, lines) => writeFileSync(join(outDir, file), lines.map((line) => `${line}\n`).join(''));
    write(OUTPUT_FILES.foods, built.foods.map(foodLine));
    for (const part of ['taco', 'usdaFill', 'added']) write(OUTPUT_FILES[part], built.nutrients[part].map(nutrientLine));
}

export function coverage(catalog, built) {
    const counts = new Map([...catalog.keys()].map((code) => [code, 0]));
    for (const rows of Object.values(built.nutrients)) for (const row of rows) counts.set(row.nutrient_code, counts.get(row.nutrient_code) + 1);
    return counts;
}

async function main() {
    const { values } = parseArgs({ options: {
        out: { type: 'string', default: join(REPO_ROOT, 'server/seed') },
        engine: { type: 'string', default: defaultEngine(REPO_ROOT) },
        coverage: { type: 'boolean', default: false },
    } });
    const inputs = await loadInputs(REPO_ROOT, values.engine);
    const built = buildBaseFoods(inputs);
    writeSeedFiles(values.out, built);
    const rows = Object.values(built.nutrients).reduce((sum, list) => sum + list.length, 0);
    console.log(`${built.foods.length} alimentos da base, ${rows} valores de nutrientes em ${values.out}`);
    if (values.coverage) {
        for (const [code, count] of coverage(inputs.catalog, built)) console.log(`${code}\t${count}`);
    }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    main().catch((error) => {
        console.error(`foods_convert: ${error.message}`);
        process.exit(1);
    });
}
