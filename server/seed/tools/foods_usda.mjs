// USDA SR24 foods as Debian's cronometer package stores them (one <food> element per food, amounts
// per 100 g in SR24 units), turned into catalog codes and units, and the two review tables:
// TACO food → USDA food whose values fill what TACO lacks, and USDA foods added as base foods.
import { readFileSync } from 'node:fs';

import { multiplyDecimal, parseDecimal, roundDecimal, shiftDecimal } from './foods_decimal.mjs';

// SR24 nutrient name → catalog code, power of ten to the catalog unit, or a factor.
// Vitamin A and D come in UI already; vitamin E in mg of alpha-tocopherol (1.49 UI per mg).
const NUTRIENTS = new Map([
    ['Energy', ['energia', 0]], ['Water', ['umidade', 0]], ['Protein', ['proteina', 0]],
    ['Fat', ['gordura_total', 0]], ['Carbs', ['carboidrato', 0]], ['Fiber', ['fibra_total', 0]],
    ['Ash', ['materia_mineral', 0]], ['Starch', ['amido', 0]],
    ['Calcium', ['calcio', 0]], ['Phosphorus', ['fosforo', 0]], ['Magnesium', ['magnesio', 0]],
    ['Sodium', ['sodio', 0]], ['Potassium', ['potassio', 0]], ['Iron', ['ferro', 0]],
    ['Copper', ['cobre', 0]], ['Zinc', ['zinco', 0]], ['Manganese', ['manganes', 0]], ['Selenium', ['selenio', 0]],
    ['Vitamin A', ['vit_a', 0]], ['Vitamin D', ['vit_d', 0]], ['Vitamin E', ['vit_e', '1.49']],
    ['Vitamin K', ['vit_k', 0]], ['B1 (Thiamine)', ['vit_b1', 0]], ['B2 (Riboflavin)', ['vit_b2', 0]],
    ['B3 (Niacin)', ['niacina', 0]], ['B5 (Pantothenic Acid)', ['pantotenico', 0]], ['B6 (Pyridoxine)', ['vit_b6', 0]],
    ['Folate', ['folato', 0]], ['B12 (Cyanocobalamin)', ['vit_b12', 0]], ['Vitamin C', ['vit_c', 0]],
    ['Choline', ['colina', 0]],
    ['Saturated', ['gordura_saturada', 0]], ['Monounsaturated', ['gordura_mono', 0]],
    ['Polyunsaturated', ['gordura_poli', 0]], ['Trans-Fats', ['gordura_trans', 0]], ['Cholesterol', ['colesterol', 0]],
    ['Omega-3', ['omega3_total', 3]], ['Omega-6', ['omega6_total', 3]],
    ['TRP', ['triptofano', 3]], ['THR', ['treonina', 3]], ['ILE', ['isoleucina', 3]], ['LEU', ['leucina', 3]],
    ['LYS', ['lisina', 3]], ['MET', ['metionina', 3]], ['CYS', ['cistina', 3]], ['PHE', ['fenilalanina', 3]],
    ['TYR', ['tirosina', 3]], ['VAL', ['valina', 3]], ['ARG', ['arginina', 3]], ['HIS', ['histidina', 3]],
    ['ALA', ['alanina', 3]], ['ASP', ['ac_aspartico', 3]], ['GLU', ['ac_glutamico', 3]], ['GLY', ['glicina', 3]],
    ['PRO', ['prolina', 3]], ['SER', ['serina', 3]], ['HYP', ['hidroxiprolina', 3]],
    ['Beta-carotene', ['beta_caroteno', -3]], ['Beta-cryptoxanthin', ['beta_criptoxantina', -3]],
    ['Lycopene', ['licopeno', -3]],
]);
// SR24 rows with no catalog code of their own (or a combined one, lutein + zeaxanthin).
const IGNORED = new Set(['Sugars', 'Alcohol', 'Caffeine', 'Fluoride', 'Retinol', 'Alpha-carotene',
    'Lutein+Zeaxanthin', 'Beta Tocopherol', 'Gamma Tocopherol', 'Delta Tocopherol', 'Phytosterol']);

function unescapeXml(text) {
    return text.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

function convert(amountText, conversion) {
    // The jar writes some amounts with binary noise (19.735999999999997); SR24 has at most 3 decimals.
    const amount = roundDecimal(parseDecimal(amountText), 6);
    if (typeof conversion === 'number') return shiftDecimal(amount, conversion);
    return roundDecimal(multiplyDecimal(amount, parseDecimal(conversion)), 4);
}

// One <food> element → { ndb, name, amounts: Map code → decimal }.
export function parseUsdaFood(xml) {
    const head = /^<food ([^>]*)>/.exec(xml);
    if (!head) throw new Error('Alimento USDA sem <food>');
    const attribute = (name) => unescapeXml(new RegExp(`\\b${name}="([^"]*)"`).exec(head[1])?.[1] ?? '');
    const food = { ndb: attribute('uid'), name: attribute('name'), amounts: new Map() };
    for (const match of xml.matchAll(/<nutrient amount="([^"]*)" name="([^"]*)"\/>/g)) {
        const name = unescapeXml(match[2]);
        if (IGNORED.has(name)) continue;
        const target = NUTRIENTS.get(name);
        if (!target) throw new Error(`USDA ${food.ndb}: nutriente sem correspondência no catálogo: ${name}`);
        food.amounts.set(target[0], convert(match[1], target[1]));
    }
    return food;
}

// The committed extract: one line per food, the verbatim content of usda_sr24/<NDB>.xml.
export function readUsdaExtract(path) {
    const foods = new Map();
    for (const line of readFileSync(path, 'utf8').split('\n')) {
        if (line.trim() === '') continue;
        const food = parseUsdaFood(line);
        foods.set(food.ndb, food);
    }
    return foods;
}

function readSemicolonTable(path, columns) {
    const lines = readFileSync(path, 'utf8').split('\n').filter((line) => line.trim() !== '');
    const titles = lines[0].split(';');
    if (columns.some((column, i) => titles[i] !== column)) throw new Error(`${path}: colunas esperadas ${columns.join(';')}`);
    return lines.slice(1).map((line, index) => {
        const cells = line.split(';');
        if (cells.length !== columns.length) throw new Error(`${path}, linha ${index + 2}: ${columns.length} colunas esperadas`);
        return Object.fromEntries(columns.map((column, i) => [column, cells[i].trim()]));
    });
}

const codeList = (text) => (text === '' ? [] : text.split(',').map((code) => code.trim()));

export function readUsdaMap(path) {
    return readSemicolonTable(path, ['taco', 'ndb', 'taco_nome', 'usda_descricao', 'omitir', 'observacao'])
        .map((row) => ({ ...row, taco: Number(row.taco), omitir: codeList(row.omitir) }));
}

export function readUsdaAdded(path) {
    return readSemicolonTable(path, ['ndb', 'nome', 'usda_descricao', 'omitir'])
        .map((row) => ({ ...row, omitir: codeList(row.omitir) }));
}
