import { describe, expect, it } from 'vitest';
import { daysTyped, daysValue, distributionHeadline, distributionTarget, pathologyGroups, rangeText, suggestionText, waterAtOpening, waterColumns, withBound, type PathologyOption } from './parameters';

const renal: PathologyOption = { id: 'p1', name: 'Doença renal crônica', protein_pct_min: 14, protein_pct_max: 20, fat_pct_min: null, fat_pct_max: null, carb_pct_min: null, carb_pct_max: 45 };

describe('the distribution target', () => {
  it.each([
    ['custom wins over the pathology', { proteina: { min: 30 } }, 'p1', { proteina: { min: 30 } }],
    ['else the pathology', null, 'p1', { proteina: { min: 14, max: 20 }, carboidrato: { max: 45 } }],
    ['an empty custom object is none', {}, null, null],
    ['nothing chosen', null, null, null],
  ])('%s', (_, custom, pathology, expected) => {
    expect(distributionTarget(custom, pathology, [renal])).toEqual(expected);
  });

  it('reads each macro in the headline', () => {
    expect(distributionHeadline({ proteina: { min: 14, max: 20 }, gordura_total: { min: 30, max: 30 }, carboidrato: { max: 45 } })).toBe('Proteína 14–20 % · Gordura 30 % · Carboidrato até 45 %');
    expect(distributionHeadline(null)).toBe('Nenhuma escolhida: escolha abaixo para comparar o cardápio.');
  });

  it.each([
    [{ min: 20, max: 30 }, '20–30 %', '20–30 %'],
    [{ min: 20 }, '≥ 20 %', '≥ 20 %'],
    [{ max: 30 }, 'até 30 %', '≤ 30 %'],
  ])('bounds %j read "%s" as a target and "%s" as a suggestion', (range, target, suggestion) => {
    expect(rangeText(range)).toBe(target);
    expect(suggestionText(range)).toBe(suggestion);
  });

  it('custom rows: a number sets a bound, empty removes it, the last one removed leaves none', () => {
    const one = withBound(null, 'proteina', 'min', '25,5');
    expect(one).toEqual({ proteina: { min: 25.5 } });
    expect(withBound(one, 'proteina', 'max', 'x')).toBe(one);
    expect(withBound(one, 'proteina', 'min', '')).toBeNull();
  });

  it('puts the pathologies of the user specialties first', () => {
    const heart = { ...renal, id: 'p2', name: 'Cardiopatia' };
    expect(pathologyGroups([renal, heart], ['Renal'])).toEqual({ own: [renal], all: [heart] });
  });
});

describe('water and days', () => {
  it.each([
    ['by weight by default', { water_ml_per_kg: null, water_ml_per_kcal: null }, 'cao', { mode: 'peso', perKg: '60', perKcal: '1,5' }],
    ['by calories when stored', { water_ml_per_kg: 70, water_ml_per_kcal: 1.2 }, 'gato', { mode: 'kcal', perKg: '70', perKcal: '1,2' }],
    ['the cat default', { water_ml_per_kg: null, water_ml_per_kcal: null }, 'gato', { mode: 'peso', perKg: '60', perKcal: '1,3' }],
  ] as const)('opens %s', (_, stored, species, expected) => {
    expect(waterAtOpening(stored, species)).toEqual(expected);
  });

  it.each([
    [{ mode: 'peso', perKg: '65', perKcal: '1,5' }, { water_ml_per_kg: 65, water_ml_per_kcal: null }],
    [{ mode: 'kcal', perKg: '', perKcal: '' }, { water_ml_per_kg: null, water_ml_per_kcal: 1.3 }],
    [{ mode: 'kcal', perKg: '60', perKcal: '1,1' }, { water_ml_per_kg: 60, water_ml_per_kcal: 1.1 }],
  ] as const)('stores %j as %j', (water, expected) => {
    expect(waterColumns(water, 'gato')).toEqual(expected);
  });

  it.each([
    ['30', 30],
    ['0', 7],
    ['', 7],
    ['365', 365],
  ])('days "%s" store %d (else the stored 7)', (text, expected) => {
    expect(daysValue(daysTyped(text), 7)).toBe(expected);
  });

  it('takes digits only, three at most', () => {
    expect(daysTyped('1a2b34')).toBe('123');
  });
});
