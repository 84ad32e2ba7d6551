import { describe, expect, it } from 'vitest';
import { dayAmountText, dayColumnHeader, dayCost, dragTarget, moved, nextSort, roundingChoice, roundingLinkText, sortArrow, sortedBy } from './itemList';

describe('the day column', () => {
  it.each([
    [123.456, '123'],
    [10, '10'],
    [9.96, '10'],
    [1.25, '1,3'],
    [0.456, '0,46'],
    [0.0123456789, '0,0123457'],
    [0, '0'],
  ])('%d g reads "%s"', (grams, text) => {
    expect(dayAmountText(grams)).toBe(text);
  });

  it.each([
    [1, false, false, 'Por dia'],
    [1.4, false, false, 'Por dia na meta'],
    [1.4, true, false, 'Por dia (porção fixa)'],
    [1, true, true, 'Por dia (= receita)'],
  ] as const)('scale %d, fixed %s, recipe-is-day %s: "%s"', (scale, fixed, recipeIsDay, header) => {
    expect(dayColumnHeader(scale, fixed, recipeIsDay)).toBe(header);
  });
});

describe('sorting and dragging', () => {
  const rows = [
    { name: 'Óleo de soja', grams: 5 },
    { name: 'arroz', grams: 150 },
    { name: 'Frango', grams: 100 },
  ];
  it('sorts names A→Z ignoring case and accents, then reverses', () => {
    const first = nextSort(null, 'name');
    expect(sortedBy(rows, first, (r) => r.name, (r) => r.grams).map((r) => r.name)).toEqual(['arroz', 'Frango', 'Óleo de soja']);
    expect(sortArrow(first, 'name')).toBe(' ↑');
    expect(sortArrow(first, 'quantity')).toBe(' ⇅');
    const again = nextSort(first, 'name');
    expect(sortedBy(rows, again, (r) => r.name, (r) => r.grams).map((r) => r.name)).toEqual(['Óleo de soja', 'Frango', 'arroz']);
  });

  it('sorts quantities largest first', () => {
    const sort = nextSort({ by: 'name', descending: false }, 'quantity');
    expect(sortedBy(rows, sort, (r) => r.name, (r) => r.grams).map((r) => r.grams)).toEqual([150, 100, 5]);
    expect(sortArrow(sort, 'quantity')).toBe(' ↓');
  });

  it.each([
    ['down, before the middle', 0, 2, 109, 100, 20, 0],
    ['down, past the middle', 0, 2, 111, 100, 20, 2],
    ['up, past the middle', 2, 0, 109, 100, 20, 0],
    ['up, before the middle', 2, 0, 111, 100, 20, 2],
  ])('moves %s', (_, from, over, y, top, height, to) => {
    expect(dragTarget(from, over, y, top, height)).toBe(to);
  });

  it('moves one row', () => {
    expect(moved(['a', 'b', 'c'], 0, 2)).toEqual(['b', 'c', 'a']);
  });
});

describe('prices and rounding choice', () => {
  it('costs the day from the priced items only', () => {
    expect(dayCost([{ grams: 200, price: 2.5 }, { grams: 100, price: null }, { grams: 50, price: 0 }], 1.5)).toBeCloseTo(7.5);
  });

  it('rounds all but supplements, fats and seasonings unless the menu remembers otherwise', () => {
    const foods = [
      { id: 'rice', supplement: false, group: 'cereais' },
      { id: 'oil', supplement: false, group: 'gorduras' },
      { id: 'mix', supplement: true, group: null },
    ];
    expect([...roundingChoice(foods, null)]).toEqual([['rice', true], ['oil', false], ['mix', false]]);
    const chosen = roundingChoice(foods, JSON.stringify({ oil: true, rice: false, junk: 1 }));
    expect([...chosen]).toEqual([['rice', false], ['oil', true], ['mix', false]]);
    expect(roundingLinkText(chosen)).toBe('arredonda 1 de 3 · escolher');
    expect(roundingLinkText(new Map([['rice', true]]))).toBe('arredonda todos · escolher');
    expect([...roundingChoice(foods, '{not json')]).toEqual([...roundingChoice(foods, null)]);
  });
});
