// The base-food seed files: what the committed files hold, and that the converter rebuilds them
// byte for byte. Run: node --test server/seed/tools/foods_convert.test.mjs (needs a built engine).
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { OUTPUT_FILES, REPO_ROOT, buildBaseFoods, defaultEngine, loadInputs, writeSeedFiles } from './foods_convert.mjs';
import { formatDecimal, parseDecimal, shiftDecimal } from './foods_decimal.mjs';
import { readCell } from './foods_taco.mjs';

const SEED_DIR = join(REPO_ROOT, 'server/seed');
const readLines = (file) => readFileSync(join(SEED_DIR, file), 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));

const foods = readLines(OUTPUT_FILES.foods);
const nutrientRows = ['taco', 'usdaFill', 'added'].flatMap((part) => readLines(OUTPUT_FILES[part]));
const foodByName = new Map(foods.map((food) => [food.name, food]));
const amountsById = new Map();
for (const row of nutrientRows) {
    if (!amountsById.has(row.food_id)) amountsById.set(row.food_id, new Map());
    amountsById.get(row.food_id).set(row.nutrient_code, row.amount_per_100g);
}
const amountsOf = (name) => {
    const food = foodByName.get(name);
    assert.ok(food, `falta o alimento "${name}"`);
    return amountsById.get(food.id) ?? new Map();
};

// One engine for the whole file: it classifies names and gives the catalog to check codes against.
const inputs = await loadInputs(REPO_ROOT, defaultEngine(REPO_ROOT));

test('a rebuild writes the committed files byte for byte', () => {
    const out = mkdtempSync(join(tmpdir(), 'pradelo-foods-'));
    try {
        writeSeedFiles(out, buildBaseFoods(inputs));
        for (const file of Object.values(OUTPUT_FILES)) {
            assert.ok(readFileSync(join(out, file)).equals(readFileSync(join(SEED_DIR, file))), `${file} difere do gerado`);
        }
        assert.deepEqual(readdirSync(out).sort(), Object.values(OUTPUT_FILES).sort());
    } finally {
        rmSync(out, { recursive: true, force: true });
    }
});

test('counts: every TACO food once, the USDA foods and supplements, at least 700 in all', () => {
    const byTable = (table) => foods.filter((food) => food.food_table === table).length;
    assert.equal(byTable('taco'), 597);
    assert.equal(byTable('usda'), inputs.usdaAdded.length);
    assert.equal(foods.filter((food) => food.kind === 'suplemento').length, 9);
    assert.ok(foods.length >= 700, `${foods.length} alimentos`);
    assert.equal(new Set(foods.map((food) => food.id)).size, foods.length);
    assert.equal(new Set(foods.map((food) => food.name)).size, foods.length);
    for (const food of foods) assert.match(food.id, /^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
});

test('spot values per source', () => {
    const cases = [
        // TACO as published, in catalog units.
        ['Arroz, integral, cozido', 'energia', 124],
        ['Arroz, integral, cozido', 'proteina', 2.6],
        ['Arroz, integral, cozido', 'umidade', 70.1],
        ['Azeite, de oliva, extra virgem', 'omega6_la', 8740],           // 8,74 g of 18:2 n-6
        ['Azeite, de oliva, extra virgem', 'ag_linoleico', 8.74],
        ['Cenoura, crua', 'vit_a', 4420],                                   // 1326 mcg RE
        ['Carne, bovina, paleta, com gordura, crua', 'vit_b6', 0.02],       // printed ",0,02"
        ['Carne, bovina, paleta, com gordura, crua', 'omega6_total', 130],  // 18:2 0,12 g + 20:4 0,01 g
        // "Tr" → 0.
        ['Arroz, integral, cozido', 'vit_b2', 0],
        // TACO keeps its own columns even where USDA has a value (21,5 g here, USDA 21,23 g).
        ['Frango, peito, sem pele, cru', 'proteina', 21.5],
        // USDA SR24 fill-ins (NDB 05062 and 13325); vitamin E 0,38 mg × 1,49 UI/mg.
        ['Frango, peito, sem pele, cru', 'selenio', 32],
        ['Carne, bovina, fígado, cru', 'vit_b12', 59.3],
        ['Carne, bovina, fígado, cru', 'vit_e', 0.5662],
        // Foods TACO lacks.
        ['Óleo, de fígado de bacalhau', 'vit_d', 10000],
        ['Óleo, de fígado de bacalhau', 'omega3_total', 19736],
        ['Carbonato de cálcio (CaCO3)', 'calcio', 40044],
        ['Sal, refinado, iodado', 'sodio', 39337],
        ['Sal, refinado, iodado', 'iodo', 3000],
        ['Taurina (pó)', 'taurina', 100000],
    ];
    for (const [name, code, expected] of cases) assert.equal(amountsOf(name).get(code), expected, `${name}: ${code}`);
});

test('no-data cells give no row', () => {
    const cases = [
        ['Arroz, integral, cozido', 'colesterol'],     // NA
        ['Arroz, integral, cozido', 'vit_c'],          // empty
        ['Alho, cru', 'vit_c'],                        // *
        ['Laranja, valência, suco', 'vit_b1'],         // *
        ['Leite, de cabra', 'vit_d'],                  // left out of the USDA fill on purpose
    ];
    for (const [name, code] of cases) assert.equal(amountsOf(name).has(code), false, `${name}: ${code}`);
});

test('sources name TACO, each USDA fill-in and each trace', () => {
    const liver = foodByName.get('Carne, bovina, fígado, cru').source;
    assert.match(liver, /^TACO 4ª ed\., NEPA-UNICAMP, 2011\./);
    assert.match(liver, /NDB 13325 \(Beef, variety meats and by-products, liver, raw\): [^.]*Cianocobalamina \(B12\)/);
    assert.match(foodByName.get('Arroz, integral, cozido').source, /Tr \(traço\) gravado como 0: Riboflavina \(B2\), Niacina \(B3\)/);
    assert.match(foodByName.get('Óleo, de fígado de bacalhau').source, /Release 24.*NDB 04589/);
    assert.match(foodByName.get('Cloreto de potássio (KCl)').source, /estequiométrica/);
    const bare = foodByName.get('Cana, aguardente 1');
    assert.doesNotMatch(bare.source, /USDA/);
});

test('every amount is a catalog code, not negative and not heavier than the food', () => {
    const catalog = JSON.parse(inputs.call('nutrientCatalog', {}));
    const units = new Map((catalog.nutrients ?? catalog).map((n) => [n.code, n.unit]));
    const grams = { g: 1, mg: 0.001, mcg: 0.000001 };
    const ids = new Set(foods.map((food) => food.id));
    for (const row of nutrientRows) {
        assert.ok(units.has(row.nutrient_code), `código fora do catálogo: ${row.nutrient_code}`);
        assert.ok(ids.has(row.food_id), `valor de alimento inexistente: ${row.food_id}`);
        assert.equal(typeof row.amount_per_100g, 'number');
        assert.ok(row.amount_per_100g >= 0, `${row.nutrient_code} negativo`);
        const unit = units.get(row.nutrient_code);
        if (unit in grams) assert.ok(row.amount_per_100g * grams[unit] <= 100.5, `${row.nutrient_code} = ${row.amount_per_100g} ${unit}`);
    }
});

test('food groups are the engine classification of the name; other kinds have none', () => {
    for (const food of foods) {
        if (food.kind !== 'alimento') {
            assert.equal(food.food_group, undefined, food.name);
            continue;
        }
        assert.equal(food.food_group, JSON.parse(inputs.call('groupByName', { name: food.name, kind: 'alimento' })), food.name);
    }
});

test('TACO cells and decimal units', () => {
    const cells = [['Tr', '0', true], ['NA', null], ['', null], ['*', null], [' ', null], ['0,31', '0.31', false], ['124', '124', false]];
    for (const [text, amount, trace] of cells) {
        const cell = readCell(text);
        if (amount === null) assert.equal(cell, null, text);
        else assert.deepEqual([formatDecimal(cell.amount), cell.trace], [amount, trace], text);
    }
    // 0.31 g in mg must be 310, which binary floating point does not give.
    assert.equal(formatDecimal(shiftDecimal(parseDecimal('0,31'), 3)), '310');
    assert.equal(formatDecimal(shiftDecimal(parseDecimal('232'), -3)), '0.232');
});
