import { describe, expect, it } from 'vitest';
import type { FoodIndexEntry } from '../engine/foodText';
import { defaultFoodTable, tablesInIndex } from './foodTables';

const entry = (id: string, table: string, extra: Partial<FoodIndexEntry> = {}): FoodIndexEntry => ({
  id, name: id, name_pt: id, kind: 'alimento', species: null, clinic_id: null, source: null,
  review_status: 'validado', product: false, table, group: 'outros', inactive: false, ...extra,
});

describe('composition tables', () => {
  const index = [entry('a', 'taco'), entry('b', 'usda'), entry('c', 'pradelo'), entry('d', 'tbca', { clinic_id: 'c1' }), entry('e', 'peru', { kind: 'racao' })];

  it('lists the tables of base alimentos, pradelo first', () => {
    expect(tablesInIndex(index)).toEqual(['pradelo', 'taco', 'usda']);
  });

  it.each([
    [null, 'todas'],
    ['taco', 'taco'],
    ['tbca', 'todas'],
    ['todas', 'todas'],
  ])('stored %s starts as %s, so a fresh install shows every shipped food', (stored, expected) => {
    expect(defaultFoodTable(tablesInIndex(index), stored)).toBe(expected);
  });
});
