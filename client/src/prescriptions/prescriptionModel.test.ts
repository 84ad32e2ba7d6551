import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../engine';
import { appendFormulas, automaticQsp, renumberFormulas, scaleTemplate } from '../engine/prescriptions';
import {
  addCatalogItem, appendContent, cardGroups, cardHeading, emptyFormula, itemsToSave, moveItem, perDoseNumber, perDoseTable, readDraft, toggleSelection,
  templateOf, withoutFormula, type Draft, type Item,
} from './prescriptionModel';

beforeAll(() => loadEngine());

const item = (name: string, formula: number | null, extra: Partial<Item> = {}): Item => ({
  key: name, nutraceuticalId: null, name, quantity: '', unit: 'mg', administration: '', formula, recipe: 1, freeText: false, ...extra,
});
const draftOf = (items: Item[], formulas = 2): Draft => ({
  issuedOn: '2027-01-02', title: '', instructions: '', basis: 'atual', formulas: Array.from({ length: formulas }, emptyFormula), items,
});
const names = (items: readonly Item[]) => items.map((one) => one.name);

describe('placing and moving items', () => {
  it('a catalog row enters at the top of Formula 1, creating it in an empty prescription', () => {
    const empty = addCatalogItem(draftOf([], 0), { id: 'n1', name: 'Ômega 3', unit: 'mg' }, 25).draft;
    expect(empty.formulas).toHaveLength(1);
    expect(empty.items).toMatchObject([{ name: 'Ômega 3', formula: 1, quantity: '25', nutraceuticalId: 'n1' }]);
    const later = addCatalogItem(draftOf([item('Probiótico', null), item('A', 1)]), { id: 'n2', name: 'B', unit: 'mg' }, 1.5).draft;
    expect(names(later.items)).toEqual(['Probiótico', 'B', 'A']);
    expect(later.items[1]!.quantity).toBe('1,5');
  });

  it.each([
    ['down within the formula, skipping other groups', 'A', 1, ['B', 'P', 'A', 'C']],
    ['up at the top of its group stays', 'A', -1, ['A', 'P', 'B', 'C']],
    ['a formula of its own has no neighbour', 'C', 1, ['A', 'P', 'B', 'C']],
  ] as const)('moves %s', (_, key, direction, expected) => {
    const items = [item('A', 1), item('P', null), item('B', 1), item('C', 2)];
    expect(names(moveItem(items, key, direction))).toEqual(expected);
  });

  it('removing Formula 1 of three makes its items ready products and renumbers the rest', () => {
    const draft = draftOf([item('A', 1), item('B', 2), item('C', 3), item('T', null, { freeText: true })], 3);
    const numbers = renumberFormulas({ itemFormulas: draft.items.map((one) => one.formula), removed: 1, formulaCount: 3 });
    const next = withoutFormula(draft, 1, numbers);
    expect(next.formulas).toHaveLength(2);
    expect(next.items.map((one) => one.formula)).toEqual([null, 1, 2, null]);
  });

  it('appended content shifts its formula numbers past the current ones, and refuses more than 9', () => {
    expect(appendFormulas({ currentFormulas: 2, newFormulas: 2, itemFormulas: [1, null, 2] })).toEqual({ fits: true, itemFormulas: [3, null, 4] });
    expect(appendFormulas({ currentFormulas: 8, newFormulas: 2, itemFormulas: [1] }).fits).toBe(false);
  });
});

describe('templates', () => {
  it('a 20 kg template on 10 kg: per-kg items halved, fixed ones kept, formulas shifted, unknown ids dropped, instructions kept', () => {
    const source = { ...draftOf([item('Colágeno', 1, { nutraceuticalId: 'n1', quantity: '40' }), item('Fixo', null, { quantity: '5' })], 1), instructions: 'Do modelo' };
    const content = templateOf(source, (id) => id === 'n1');
    expect(content.items.map((one) => one.perKg)).toEqual([true, false]);
    const scaling = scaleTemplate({ items: content.items.map((one) => ({ quantity: one.quantity, perKg: one.perKg === true })), templateWeightKg: 20, doseWeightKg: 10 });
    const shifted = appendFormulas({ currentFormulas: 1, newFormulas: 1, itemFormulas: content.items.map((one) => one.formula) });
    const target = { ...draftOf([item('A', 1, { recipe: 2 })], 1), instructions: 'Minhas' };
    const next = appendContent(target, content, shifted.itemFormulas, scaling.quantities, new Set(['other']));
    expect(next.formulas).toHaveLength(2);
    expect(next.items.slice(1).map((one) => [one.name, one.quantity, one.formula, one.recipe, one.nutraceuticalId])).toEqual([
      ['Colágeno', '20', 2, 1, null],
      ['Fixo', '5', null, 1, null],
    ]);
    expect(next.instructions).toBe('Minhas');
  });
});

describe('supply', () => {
  it.each([
    ['', 30, 2, '60 doses'],
    ['60 doses', 20, 2, '40 doses'],
    ['30 dose', 10, 1, '10 doses'],
    ['1 frasco', 30, 2, '1 frasco'],
  ])('q.s.p. "%s" with %i days × %i becomes "%s"', (qsp, days, perDay, expected) => {
    expect(automaticQsp({ qsp, days, perDay })).toBe(expected);
  });

  it.each([
    [0.12345, '0,123'],
    [12.345, '12,3'],
    [123.45, '123'],
  ])('per-dose number %f reads %s', (value, text) => {
    expect(perDoseNumber(value)).toBe(text);
  });

  it('per-dose table: per day, per dose, total; items without quantity listed apart', () => {
    const formula = { ...emptyFormula(), days: 30, perDay: 2 };
    const table = perDoseTable(formula, [item('A', 1, { quantity: '25' }), item('B', 1)]);
    expect(table).toEqual({ rows: [{ name: 'A', perDay: '25 mg', perDose: '12,5 mg', total: '750 mg' }], without: ['B'] });
    expect(perDoseTable(emptyFormula(), [])).toBeNull();
  });
});

describe('reading and saving', () => {
  it('reads bad numbers as empty, the earlier single-formula form as Formula 1, and writes "" for missing values', () => {
    const draft = readDraft(
      { issued_on: '2027-01-02', title: null, instructions: null, weight_basis: 'ideal', formulas: [], single_formula: true, formula_vehicle: 'Cápsulas', formula_qsp: null, formula_dosage: '1x', formula_route: 'x' },
      [{ nutraceutical_id: null, name: 'A', quantity: 2.5, unit: 'mg', administration: null, formula: null, recipe: 0, free_text: false }],
      false,
    );
    expect(draft.basis).toBe('atual');
    expect(draft.formulas).toMatchObject([{ route: 'oral', vehicle: 'Cápsulas', dosage: '1x' }]);
    expect(draft.items[0]).toMatchObject({ formula: 1, recipe: 1, quantity: '2,5' });
    expect(itemsToSave({ ...draft, items: [...draft.items, item('', null, { freeText: true })] })).toEqual([
      { nutraceutical_id: '', name: 'A', quantity: '2,5', unit: 'mg', administration: '', formula: 1, recipe: 1, free_text: false },
    ]);
  });
});

describe('patient card', () => {
  const now = Date.parse('2027-01-03T12:00:00Z');
  const row = (id: string, items: number, createdAt: string, extra = {}) => ({
    id, issued_on: createdAt.slice(0, 10), title: null, instructions: null, formulas: [], created_at: createdAt,
    prescription_items: Array.from({ length: items }, (_, position) => ({ name: `I${position}`, position })), ...extra,
  });

  it('hides empty prescriptions older than 24 hours and repeats the newest with items', () => {
    const rows = [
      row('new-empty', 0, '2027-01-03T10:00:00Z'),
      row('old-empty', 0, '2027-01-01T10:00:00Z'),
      row('with-text', 0, '2027-01-01T09:00:00Z', { instructions: 'Com comida' }),
      row('full', 2, '2026-12-20T10:00:00Z'),
    ];
    const groups = cardGroups(rows, now);
    expect(groups.shown.map((one) => one.id)).toEqual(['new-empty', 'with-text', 'full']);
    expect(groups.hiddenEmpty.map((one) => one.id)).toEqual(['old-empty']);
    expect(groups.repeatId).toBe('full');
  });

  it('headings: the title, else formula titles, else none; selection keeps the click order', () => {
    expect(cardHeading(row('a', 0, '2027-01-01T00:00:00Z', { title: 'Articular' }))).toBe('Articular');
    expect(cardHeading(row('a', 0, '2027-01-01T00:00:00Z', { formulas: [{ title: 'Vitaminas' }, {}, { title: 'Enzimas' }] }))).toBe('Vitaminas + Enzimas');
    expect(cardHeading(row('a', 0, '2027-01-01T00:00:00Z'))).toBeNull();
    expect(toggleSelection(toggleSelection(toggleSelection([], 'b'), 'a'), 'b')).toEqual(['a']);
  });
});
