import { describe, expect, it } from 'vitest';
import { pickerFilters } from './FoodPicker';

describe('the picker type select', () => {
  it.each([
    ['', { mode: 'contem', table: 'taco' }, false],
    ['racao', { mode: 'contem', table: 'taco', kind: 'racao' }, false],
    ['g:carnes', { mode: 'contem', table: 'taco', kind: 'alimento', group: 'carnes', listAll: true }, true],
    ['produtos', { mode: 'contem', table: 'taco', product: true, clinicOnly: true, listAll: true }, true],
  ])('"%s" searches with %j (at once: %s)', (type, filters, immediate) => {
    expect(pickerFilters(type, 'contem', 'taco')).toEqual({ filters, immediate });
  });
});
