// Reads the TACO 4th edition tables (semicolon CSV, decimal comma) into nutrient amounts in
// catalog codes and units. "Tr" is a trace and becomes 0 (the code is remembered so the food's
// source can say so); "NA", empty cells and "*" are no data and give no amount at all.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { ZERO, addDecimal, multiplyDecimal, parseDecimal, roundDecimal, shiftDecimal } from './foods_decimal.mjs';

// Column title → catalog code and the power of ten that brings the column unit to the catalog unit.
const MAIN_COLUMNS = [
    ['Umidade (%)', 'umidade', 0],
    ['Energia (kcal)', 'energia', 0],
    ['Proteína (g)', 'proteina', 0],
    ['Lipídeos (g)', 'gordura_total', 0],
    ['Colesterol (mg)', 'colesterol', 0],
    ['Carboidrato (g)', 'carboidrato', 0],
    ['Fibra Alimentar (g)', 'fibra_total', 0],
    ['Cinzas (g)', 'materia_mineral', 0],
    ['Cálcio (mg)', 'calcio', 0],
    ['Magnésio (mg)', 'magnesio', 0],
    ['Manganês (mg)', 'manganes', 0],
    ['Fósforo (mg)', 'fosforo', 0],
    ['Ferro (mg)', 'ferro', 0],
    ['Sódio (mg)', 'sodio', 0],
    ['Potássio (mg)', 'potassio', 0],
    ['Cobre (mg)', 'cobre', 0],
    ['Zinco (mg)', 'zinco', 0],
    ['Tiamina (mg)', 'vit_b1', 0],
    ['Riboflavina (mg)', 'vit_b2', 0],
    ['Piridoxina (mg)', 'vit_b6', 0],
    ['Niacina (mg)', 'niacina', 0],
    ['Vitamina C (mg)', 'vit_c', 0],
];

const FATTY_ACID_COLUMNS = [
    ['Saturados (g)', 'gordura_saturada', 0],
    ['Mono-insaturados (g)', 'gordura_mono', 0],
    ['Poli-insaturados (g)', 'gordura_poli', 0],
    ['12:0 (g)', 'ag_laurico', 0],
    ['14:0 (g)', 'ag_miristico', 0],
    ['16:0 (g)', 'ag_palmitico', 0],
    ['18:0 (g)', 'ag_estearico', 0],
    ['20:0 (g)', 'ag_araquidico', 0],
    ['22:0 (g)', 'ag_beenico', 0],
    ['18:1 (g)', 'ag_oleico', 0],
    ['18:2 n-6 (g)', 'ag_linoleico', 0],
    ['18:2 n-6 (g)', 'omega6_la', 3],
    ['18:3 n-3 (g)', 'omega3_ala', 3],
    ['20:4 (g)', 'omega6_aa', 3],
    ['20:5 (g)', 'omega3_epa', 3],
    ['22:6 (g)', 'omega3_dha', 3],
];

// Totals TACO does not print but whose parts it does (DPA, 22:5, has no code of its own and is
// counted only in the omega-3 total).
const FATTY_ACID_SUMS = [
    ['omega3_total', ['18:3 n-3 (g)', '20:5 (g)', '22:5 (g)', '22:6 (g)'], 3],
    ['omega6_total', ['18:2 n-6 (g)', '20:4 (g)'], 3],
    ['gordura_trans', ['18:1t (g)', '18:2t (g)'], 0],
];

const AMINO_ACID_COLUMNS = [
    ['Triptofano (g)', 'triptofano'], ['Treonina (g)', 'treonina'], ['Isoleucina (g)', 'isoleucina'],
    ['Leucina (g)', 'leucina'], ['Lisina (g)', 'lisina'], ['Metionina (g)', 'metionina'],
    ['Cistina (g)', 'cistina'], ['Fenilalanina (g)', 'fenilalanina'], ['Tirosina (g)', 'tirosina'],
    ['Valina (g)', 'valina'], ['Arginina (g)', 'arginina'], ['Histidina (g)', 'histidina'],
    ['Alanina (g)', 'alanina'], ['Ácido Aspártico (g)', 'ac_aspartico'], ['Ácido Glutâmico (g)', 'ac_glutamico'],
    ['Glicina (g)', 'glicina'], ['Prolina (g)', 'prolina'], ['Serina (g)', 'serina'],
].map(([title, code]) => [title, code, 3]);

// Vitamin A: the catalog counts retinol equivalents as micrograms of retinol (3.333333333 UI per
// mcg). RE is used where TACO prints it, retinol where only that is printed.
const VITAMIN_A_UI_PER_MCG = parseDecimal('3.333333333');

export const TACO_FILES = ['alimentos.csv', 'acidos-graxos.csv', 'aminoacidos.csv'];

// Cells whose transcription was checked against NEPA's spreadsheet and read differently there.
// Each correction is named in the food's source.
export const TACO_CORRECTIONS = [
    { file: 'alimentos.csv', number: 373, column: 'Piridoxina (mg)', printed: ',0,02', read: '0,02',
      note: 'piridoxina impressa ",0,02" na planilha da TACO, lida como 0,02' },
    { file: 'acidos-graxos.csv', number: 441, column: 'Saturados (g)', printed: '0,7', read: '0,6',
      note: 'gordura saturada 0,6 g conforme a planilha da TACO (a transcrição trazia 0,7)' },
];

// A cell: { amount } for a number, { amount: 0, trace: true } for "Tr", null for no data.
export function readCell(text) {
    const cell = (text ?? '').trim();
    if (cell === '' || cell === 'NA' || cell === '*') return null;
    if (cell === 'Tr') return { amount: ZERO, trace: true };
    return { amount: parseDecimal(cell), trace: false };
}

function readTable(path) {
    // Lines without a food number (the spreadsheet's blank rows, ";;;;") hold nothing.
    const lines = readFileSync(path, 'utf8').split(/\r?\n/).filter((line) => line.split(';')[0].trim() !== '');
    const titles = lines[0].split(';').map((title) => title.trim());
    return lines.slice(1).map((line, index) => {
        const cells = line.split(';');
        const row = new Map();
        titles.forEach((title, column) => { if (title !== '') row.set(title, cells[column] ?? ''); });
        row.lineNumber = index + 2;
        return row;
    });
}

function columnIndex(table, file, titles) {
    const present = new Set(table.length ? [...table[0].keys()] : []);
    for (const title of titles) {
        if (!present.has(title)) throw new Error(`${file}: falta a coluna "${title}"`);
    }
}

// Names as published, with stray outer and doubled spaces removed.
export function cleanName(name) {
    return name.trim().replace(/\s+/g, ' ');
}

function applyCorrections(table, file, notesByNumber) {
    for (const correction of TACO_CORRECTIONS.filter((c) => c.file === file)) {
        const row = table.find((r) => Number(r.get('Número do Alimento')) === correction.number);
        if (!row || row.get(correction.column) !== correction.printed) {
            throw new Error(`${file}: a correção do alimento ${correction.number} (${correction.column}) não confere mais com a tabela`);
        }
        row.set(correction.column, correction.read);
        notesByNumber.set(correction.number, [...(notesByNumber.get(correction.number) ?? []), correction.note]);
    }
}

function setAmount(food, code, cell, powerOfTen) {
    if (!cell) return;
    food.amounts.set(code, shiftDecimal(cell.amount, powerOfTen));
    if (cell.trace) food.traces.add(code);
}

function addColumns(food, row, columns) {
    for (const [title, code, powerOfTen] of columns) setAmount(food, code, readCell(row.get(title)), powerOfTen);
}

function addSums(food, row) {
    for (const [code, titles, powerOfTen] of FATTY_ACID_SUMS) {
        const cells = titles.map((title) => readCell(row.get(title))).filter(Boolean);
        if (cells.length === 0) continue;
        const total = cells.reduce((sum, cell) => addDecimal(sum, cell.amount), ZERO);
        setAmount(food, code, { amount: total, trace: cells.every((cell) => cell.trace) }, powerOfTen);
    }
}

function addVitaminA(food, row) {
    const cell = readCell(row.get('RE (mcg)')) ?? readCell(row.get('Retinol (mcg)'));
    if (!cell) return;
    const amount = roundDecimal(multiplyDecimal(cell.amount, VITAMIN_A_UI_PER_MCG), 3);
    setAmount(food, 'vit_a', { amount, trace: cell.trace }, 0);
}

// → list of { number, name, category, amounts: Map code → decimal, traces: Set of codes,
//   hasFattyAcids, hasAminoAcids, notes }, in TACO order.
export function readTaco(directory) {
    const main = readTable(join(directory, 'alimentos.csv'));
    const fattyAcids = readTable(join(directory, 'acidos-graxos.csv'));
    const aminoAcids = readTable(join(directory, 'aminoacidos.csv'));
    columnIndex(main, 'alimentos.csv', [...MAIN_COLUMNS.map(([title]) => title), 'RE (mcg)', 'Retinol (mcg)']);
    columnIndex(fattyAcids, 'acidos-graxos.csv', [...FATTY_ACID_COLUMNS.map(([t]) => t), ...FATTY_ACID_SUMS.flatMap(([, t]) => t)]);
    columnIndex(aminoAcids, 'aminoacidos.csv', AMINO_ACID_COLUMNS.map(([title]) => title));

    const notes = new Map();
    applyCorrections(main, 'alimentos.csv', notes);
    applyCorrections(fattyAcids, 'acidos-graxos.csv', notes);
    applyCorrections(aminoAcids, 'aminoacidos.csv', notes);

    const foods = new Map();
    for (const row of main) {
        const number = Number(row.get('Número do Alimento'));
        if (!Number.isInteger(number) || foods.has(number)) throw new Error(`alimentos.csv, linha ${row.lineNumber}: número do alimento inválido ou repetido`);
        const food = {
            number,
            name: cleanName(row.get('Descrição dos alimentos')),
            category: row.get('Categoria do alimento').trim(),
            amounts: new Map(),
            traces: new Set(),
            hasFattyAcids: false,
            hasAminoAcids: false,
            notes: notes.get(number) ?? [],
        };
        addColumns(food, row, MAIN_COLUMNS);
        addVitaminA(food, row);
        foods.set(number, food);
    }
    const attach = (table, file, flag, fill) => {
        for (const row of table) {
            const food = foods.get(Number(row.get('Número do Alimento')));
            if (!food) throw new Error(`${file}, linha ${row.lineNumber}: alimento ${row.get('Número do Alimento')} não está em alimentos.csv`);
            food[flag] = true;
            fill(food, row);
        }
    };
    attach(fattyAcids, 'acidos-graxos.csv', 'hasFattyAcids', (food, row) => { addColumns(food, row, FATTY_ACID_COLUMNS); addSums(food, row); });
    attach(aminoAcids, 'aminoacidos.csv', 'hasAminoAcids', (food, row) => addColumns(food, row, AMINO_ACID_COLUMNS));
    return [...foods.values()];
}

// Codes the TACO supplementary tables hold; a food without a row in one of them lacks these.
export const FATTY_ACID_CODES = new Set([...FATTY_ACID_COLUMNS.map(([, code]) => code), ...FATTY_ACID_SUMS.map(([code]) => code)]);
export const AMINO_ACID_CODES = new Set(AMINO_ACID_COLUMNS.map(([, code]) => code));
// Codes of the main table: a no-data cell there stays no data (never filled from elsewhere).
export const MAIN_TABLE_CODES = new Set([...MAIN_COLUMNS.map(([, code]) => code), 'vit_a']);
