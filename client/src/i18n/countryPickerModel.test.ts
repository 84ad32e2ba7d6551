import { describe, expect, it } from 'vitest';
import { fallbackCountryNames } from './countries';
import { countryPickerView, toggleCountry } from './countryPickerModel';

const nameOf = (code: string) => fallbackCountryNames[code] ?? code;
const compare = new Intl.Collator('pt-BR').compare;

describe('countryPickerView', () => {
  it('shows the main countries by name, then chosen others, and counts the rest', () => {
    const view = countryPickerView(['MX', 'AR', 'ZZ'], false, nameOf, compare);
    expect(view.main).toEqual(['AR', 'BR', 'CL', 'CO', 'EC', 'PE', 'PT', 'UY', 'MX', 'ZZ']);
    expect(view.regions).toEqual([]);
    expect(view.moreCount).toBe(116);
    expect(view.chosenNames).toEqual(['Argentina', 'México', 'ZZ']);
  });

  it('while expanded moves chosen region codes into their regions, main countries left out', () => {
    const view = countryPickerView(['MX', 'ZZ'], true, nameOf, compare);
    expect(view.main.slice(8)).toEqual(['ZZ']);
    const south = view.regions.find((region) => region.id === 'as');
    expect(south?.codes).toEqual(['BO', 'FK', 'GF', 'GS', 'GY', 'PY', 'SR', 'VE']);
    expect(view.regions.find((region) => region.id === 'an')?.codes).toContain('MX');
    expect(view.regions.map((region) => region.codes.length).reduce((a, b) => a + b)).toBe(view.moreCount);
  });

  it('has no names when nothing is chosen', () => {
    expect(countryPickerView([], false, nameOf, compare).chosenNames).toEqual([]);
  });
});

describe('toggleCountry', () => {
  it.each([
    [['BR'], 'AR', ['BR', 'AR']],
    [['BR', 'AR'], 'BR', ['AR']],
    [[], 'UY', ['UY']],
  ])('%j toggling %s', (chosen, code, expected) => {
    expect(toggleCountry(chosen, code)).toEqual(expected);
  });
});
