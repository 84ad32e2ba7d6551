import { beforeAll, expect, test } from 'vitest';
import { loadEngine } from '../engine';
import { foodRestrictionHits } from './restrictionHits';

beforeAll(() => loadEngine());

test.each([
  ['a Portuguese restriction, Spanish name shown', { name: 'Pollo, pechuga, cocido', name_pt: 'Frango, peito, cozido' }, ['frango'], ['frango']],
  ['a Spanish restriction, Spanish name shown', { name: 'Pollo, pechuga, cocido', name_pt: 'Frango, peito, cozido' }, ['pollo', 'arroz'], ['pollo']],
  ['both names hit: each entry once', { name: 'Arroz integral', name_pt: 'Arroz, integral' }, ['arroz'], ['arroz']],
  ['the Portuguese interface (no second name)', { name: 'Frango, peito, cozido' }, ['frango'], ['frango']],
  ['no hit', { name: 'Pollo', name_pt: 'Frango' }, ['carne'], []],
])('%s', (_case, food, entries, expected) => {
  expect(foodRestrictionHits(food, entries)).toEqual(expected);
});
