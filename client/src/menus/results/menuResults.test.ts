import { beforeAll, describe, expect, test } from 'vitest';
import { dailyNutrientTable, evaluate, loadEngine, compose, type DailyNutrientRow } from '../../engine';
import { adjustedGrams, adjustMessage, adjustQuestion } from './adjust';
import { formulaItems, isSupplementable, rationGap, reachesMinimum, threeSignificant, usarDefault } from './prescriptionRows';
import { nextSelection } from './selection';
import { normalizePcts, parsePcts, withAll, withCopied, withFiber, withPreset } from './supplementPcts';
import { tableNumber } from './tableFormat';

beforeAll(() => loadEngine());

describe('supplement_pcts', () => {
  test.each([
    ['empty texts dropped, nothing left → null', { all: '', groups: { minerais: ' ' }, nutrients: {} }, null],
    ['all "0" dropped', { all: '0', nutrients: { zinco: '20' } }, { nutrients: { zinco: '20' } }],
    ['texts trimmed, equimolar kept only when true', { all: ' 10 ', equimolar: false, doses: { zinco: '12,5' } }, { all: '10', doses: { zinco: '12,5' } }],
    ['not an object', 'x', null],
  ])('%s', (_label, stored, expected) => {
    expect(normalizePcts(stored)).toEqual(expected);
  });

  test.each([
    ['signs and decimal comma', { all: '+10', nutrients: { zinco: '−20,5', ferro: '-5' } }, { all: 10, nutrients: { zinco: -20.5, ferro: -5 } }, []],
    ['6000 listed and ignored, the rest counts', { all: '20', nutrients: { zinco: '6000', ferro: '30' } }, { all: 20, nutrients: { ferro: 30 } }, ['zinco']],
    ['fiber 81 ignored, 80 kept', { fiberDm: '81', groups: { minerais: '5.000' } }, { all: 0, groups: { minerais: 5000 } }, ['fiberDm']],
    ['fiber within range', { fiberDm: '12,5' }, { all: 0, fiberDmPct: 12.5 }, []],
    ['all out of range reads as 0', { all: '-101' }, { all: 0 }, ['all']],
  ])('%s', (_label, stored, percentages, outOfRange) => {
    expect(parsePcts(stored)).toEqual({ percentages, outOfRange });
  });

  test('a protocol preset replaces nutrients, clears groups and sets all to "0" (then dropped)', () => {
    expect(withPreset({ all: '20', groups: { minerais: '10' }, nutrients: { ferro: '5' }, doses: { zinco: '3' } }, { zinco: 50.5 })).toEqual({ nutrients: { zinco: '50,5' }, doses: { zinco: '3' } });
  });

  test('precedence nutrient → group → all in the engine table', () => {
    const patient = { id: 'p1', species: 'cao' as const, lifeStage: 'adulto' as const, currentWeightKg: 10 };
    const composition = compose({ patient, menu: { id: 'm1', patientId: 'p1', items: [{ foodId: 'f', grams: 100 }] }, foods: { f: { id: 'f', name: 'F', per100g: { proteina: 25, zinco: 1, ferro: 1, calcio: 10 } } } });
    const evaluation = evaluate({ composition, profile: { id: 'r', name: 'R', per1000kcal: { zinco: { min: 10 }, ferro: { min: 10 }, calcio: { min: 10 }, proteina: { min: 10 } } } });
    const stored = withAll({ nutrients: { zinco: '50' }, groups: { minerais: '30' } }, '10');
    const rows = dailyNutrientTable({ evaluation, composition, dayKcal: 1000, percentages: parsePcts(stored).percentages }).rows;
    const pct = (code: string) => rows.find((row) => row.code === code)?.pct;
    expect([pct('zinco'), pct('ferro'), pct('proteina')]).toEqual([50, 30, 10]);
  });
});

const row = (fields: Partial<DailyNutrientRow>): DailyNutrientRow => ({
  code: 'zinco', name: 'Zinco', unit: 'mg', group: 'minerais', hasRequirement: true, minPerDay: 10, maxPerDay: null, menuPerDay: 5,
  status: 'abaixo', deficitPerDay: 5, excessPerDay: null, restrictPerDay: null, targetPerDay: 10, aboveMax: false, partial: false,
  supplementPerDay: 5.1234, ...fields,
});

describe('"Usar" and the formula items', () => {
  test.each([
    ['a mineral', 'minerais', false, true],
    ['an amino acid with protein at its minimum', 'aminoacidos', false, false],
    ['an amino acid with protein below its minimum', 'aminoacidos', true, true],
  ])('%s', (_label, group, proteinLow, expected) => {
    expect(usarDefault({ group }, proteinLow)).toBe(expected);
  });

  test.each([
    ['general rows are not supplemented', row({ group: 'geral' }), false],
    ['nothing to supplement', row({ supplementPerDay: 0 }), false],
    ['excluded by a protocol preset', row({}), false, new Set(['zinco'])],
    ['a vitamin with a supplement', row({ group: 'vitaminas' }), true],
  ])('%s', (_label, candidate, expected, excluded = new Set<string>()) => {
    expect(isSupplementable(candidate, excluded)).toBe(expected);
  });

  test('the typed dose wins over the calculated one, rounded to 3 significant figures', () => {
    const rows = [row({}), row({ code: 'ferro', name: 'Ferro', supplementPerDay: 0.012345 }), row({ code: 'cobre', name: 'Cobre' })];
    expect(formulaItems(rows, new Set(['zinco', 'ferro']), { doses: { zinco: '12,5' } })).toEqual([
      { name: 'Zinco (elementar, manipulado)', quantity: '12,5', unit: 'mg', formula: 1, code: 'zinco' },
      { name: 'Ferro (elementar, manipulado)', quantity: '0,0123', unit: 'mg', formula: 1, code: 'ferro' },
    ]);
    expect([threeSignificant(1234.5), threeSignificant(0.98765)]).toEqual([1230, 0.988]);
  });
});

test.each([
  [9.876, '9,88'],
  [12.34, '12,3'],
  [1234.5, '1.235'],
  [null, '—'],
])('table number %s → %s', (value, text) => {
  expect(tableNumber(value)).toBe(text);
});

describe('adjusting by a nutrient', () => {
  test.each([
    ['below 300 g with a small recipe', 250, 100, false],
    ['above 300 g with a small recipe', 301, 100, true],
    ['twice a large recipe is the limit', 1000, 500, false],
    ['above twice a large recipe', 1001, 500, true],
  ])('%s', (_label, grams, recipe, asks) => {
    expect(adjustQuestion(grams, recipe, 'Frango') !== null).toBe(asks);
  });

  test.each([
    ['the first item of the food takes the change', [{ foodId: 'a', g: 10 }, { foodId: 'b', g: 5 }, { foodId: 'b', g: 7 }], 'b', 3, { at: 1, grams: 8 }],
    ['never below 0', [{ foodId: 'a', g: 10 }], 'a', -30, { at: 0, grams: 0 }],
    ['a new food is appended when adding', [{ foodId: 'a', g: 10 }], 'c', 4, { at: null, grams: 4 }],
    ['a new food is not removed from', [{ foodId: 'a', g: 10 }], 'c', -4, null],
  ])('%s', (_label, items, foodId, change, expected) => {
    expect(adjustedGrams(items, (item) => item.g, foodId, change)).toEqual(expected);
  });

  test('messages', () => {
    expect([adjustMessage(12.5, 'Frango'), adjustMessage(-3, 'Arroz')]).toEqual(['Acrescentados 12,5 g de Frango.', 'Retirados 3 g de Arroz.']);
  });

  test.each([
    [{ final: 99.6, target: 100 }, true],
    [{ final: 99.4, target: 100 }, false],
    [{ final: 50, target: null }, null],
  ])('amino acid %o reaches its minimum: %s', (row, expected) => {
    expect(reachesMinimum(row)).toBe(expected);
  });
});

describe('selection', () => {
  const of = (...codes: string[]) => new Set(codes);
  test.each([
    ['a plain click chooses one row', of('a', 'b'), 'c', false, of('c')],
    ['a plain click on the only chosen row clears it', of('a'), 'a', false, of()],
    ['Ctrl/Cmd/Shift adds', of('a'), 'b', true, of('a', 'b')],
    ['Ctrl/Cmd/Shift on a chosen row removes it', of('a', 'b'), 'a', true, of('b')],
  ])('%s', (_label, selected, code, additive, expected) => {
    expect(nextSelection(selected, code, additive)).toEqual(expected);
  });
});

test('"Copiar % de outro cardápio" takes all, groups, nutrients and fibre, and keeps this menu\'s doses', () => {
  expect(withCopied({ all: '5', nutrients: { ferro: '1' }, doses: { zinco: '3' } }, { all: '20', groups: { minerais: '10' }, fiberDm: '8', doses: { ferro: '9' } })).toEqual({
    all: '20',
    groups: { minerais: '10' },
    fiberDm: '8',
    doses: { zinco: '3' },
  });
});

test('the fibre target on dry matter goes to the engine, out of range it is listed', () => {
  expect(parsePcts(withFiber(null, '12,5'))).toEqual({ percentages: { all: 0, fiberDmPct: 12.5 }, outOfRange: [] });
  expect(parsePcts(withFiber(null, '81')).outOfRange).toEqual(['fiberDm']);
});

test.each([
  ['below the minimum', 8, 10, null, { kind: 'falta', amount: 2 }],
  ['above the maximum', 12, null, 11, { kind: 'passa', amount: 1 }],
  ['within', 10, 10, 11, null],
  ['no value', undefined, 10, null, null],
])('the ração alone %s', (_label, perDay, min, max, expected) => {
  expect(rationGap(perDay, min, max)).toEqual(expected);
});
