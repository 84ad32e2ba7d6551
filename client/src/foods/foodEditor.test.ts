import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../engine';
import { nutrientCatalog } from '../engine/catalog';
import { changeBasis, editorSections, followDifference, followsAtOpening, sumCheck, typedDifference } from './foodEditor';

beforeAll(() => loadEngine());

describe('changing the basis', () => {
  it('rewrites the typed values in the new basis with the default units', () => {
    const { fields, held } = changeBasis(
      { proteina: { text: '250', unit: 'g' }, vit_a: { text: '300', unit: 'RE' }, umidade: { text: '', unit: 'g' } },
      '1kg',
      null,
      '100g',
      null,
    );
    expect(held).toBeNull();
    expect(fields.proteina).toEqual({ text: '25', unit: 'g' });
    expect(fields.vit_a?.unit).toBe('UI');
    expect(fields.vit_a?.text).toBe('100');
    expect(fields.umidade?.text).toBe('');
  });

  it('writes 6 decimals below 10 and 4 from 10', () => {
    const { fields } = changeBasis({ proteina: { text: '1', unit: 'g' }, gordura_total: { text: '100', unit: 'g' } }, '100g', null, 'porcao', 3);
    expect(fields.proteina?.text).toBe('0,03');
    expect(fields.gordura_total?.text).toBe('3');
    const thirds = changeBasis({ energia: { text: '10', unit: 'kcal' } }, 'porcao', 3, '100g', null);
    expect(thirds.fields.energia?.text).toBe('333,3333');
    const small = changeBasis({ proteina: { text: '1', unit: 'g' } }, 'porcao', 30, '100g', null);
    expect(small.fields.proteina?.text).toBe('3,333333');
  });

  it('holds the values back for a portion without a weight', () => {
    const { fields, held } = changeBasis({ proteina: { text: '28', unit: 'g' } }, '100g', null, 'porcao', null);
    expect(fields.proteina?.text).toBe('');
    expect(held).toEqual({ proteina: 28 });
  });
});

describe('carbohydrate by difference', () => {
  const inputs = {
    proteina: { text: '20', unit: 'g' as const },
    materia_mineral: { text: '5', unit: 'g' as const },
    gordura_total: { text: '10', unit: 'g' as const },
    fibra_total: { text: '3', unit: 'g' as const },
    umidade: { text: '50', unit: 'g' as const },
  };

  it('names what is missing, then follows every change of the five inputs', () => {
    const missing = typedDifference({ proteina: inputs.proteina }, '100g', null);
    expect(missing).toEqual({ ok: false, missing: ['materia_mineral', 'gordura_total', 'fibra_total', 'umidade'] });
    const followed = followDifference(inputs, '100g', null);
    expect(followed).toMatchObject({ following: true, fields: { carboidrato: { text: '12', unit: 'g' } } });
    const changed = followDifference({ ...followed.fields, umidade: { text: '55', unit: 'g' } }, '100g', null);
    expect(changed.fields.carboidrato?.text).toBe('7');
    const gone = followDifference({ ...changed.fields, umidade: { text: '', unit: 'g' } }, '100g', null);
    expect(gone.following).toBe(false);
  });

  it('follows in the basis typed, and starts on at opening when the stored value is the difference', () => {
    const perKg = Object.fromEntries(Object.entries(inputs).map(([code, f]) => [code, { ...f, text: String(Number(f.text) * 10) }]));
    expect(followDifference(perKg, '1kg', null).fields.carboidrato?.text).toBe('120');
    expect(followsAtOpening({ proteina: 20, materia_mineral: 5, gordura_total: 10, fibra_total: 3, umidade: 50, carboidrato: 12 })).toBe(true);
    expect(followsAtOpening({ proteina: 20, materia_mineral: 5, gordura_total: 10, fibra_total: 3, umidade: 50, carboidrato: 11 })).toBe(false);
  });
});

describe('the sum warning', () => {
  it('warns once for each sum above 100.5 g', () => {
    const values = { proteina: '40', gordura_total: '11', carboidrato: '0', umidade: '50' };
    const first = sumCheck(values, null);
    expect(first).toEqual({ sum: 101, warn: true });
    expect(sumCheck(values, first.sum).warn).toBe(false);
    expect(sumCheck({ ...values, umidade: '51' }, first.sum).warn).toBe(true);
    expect(sumCheck({ proteina: '50', umidade: '50.5' }, null).warn).toBe(false);
  });
});

describe('editor sections', () => {
  it('put total fat and fiber in Geral, in the ração order for a ração', () => {
    const catalog = nutrientCatalog();
    const general = (kind: string) => editorSections(catalog, kind)[0]!.codes.slice(0, 6);
    expect(general('alimento')).toEqual(['energia', 'materia_mineral', 'fibra_total', 'umidade', 'gordura_total', 'proteina']);
    expect(general('racao')).toEqual(['materia_mineral', 'fibra_total', 'gordura_total', 'proteina', 'umidade', 'energia']);
    const all = editorSections(catalog, 'alimento').flatMap((s) => s.codes);
    expect(new Set(all).size).toBe(catalog.nutrients.length);
  });
});
