import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../engine';
import { convertFields, type TypedField } from './foodValuesForm';
import type { Basis } from '../engine/catalog';

beforeAll(() => loadEngine());

describe('typed nutrient values become what is stored per 100 g', () => {
  const cases: Array<[string, Record<string, TypedField>, Basis, number | null, Record<string, string>]> = [
    ['"1.500" is fifteen hundred, "1,5" one and a half', { energia: { text: '1.500', unit: 'kcal' }, proteina: { text: '1,5', unit: 'g' } }, '100g', null, { energia: '1500', proteina: '1.5' }],
    ['a ração typed per 1 kg: 250 g protein → 25 g', { proteina: { text: '250', unit: 'g' } }, '1kg', null, { proteina: '25' }],
    ['vitamin D in mg → UI', { vit_d: { text: '1', unit: 'mg' } }, '100g', null, { vit_d: '40000' }],
    ['a percentage holds on a portion basis whatever the weight', { proteina: { text: '28', unit: '%' } }, 'porcao', 2.4, { proteina: '28' }],
    ['on a portion of 2.4 g, 0.1 g is 4.166666667 g per 100 g', { proteina: { text: '0,1', unit: 'g' } }, 'porcao', 2.4, { proteina: '4.166666667' }],
    ['an empty field stores nothing, "0" stores a zero', { proteina: { text: '  ', unit: 'g' }, gordura_total: { text: '0', unit: 'g' } }, '100g', null, { gordura_total: '0' }],
  ];
  it.each(cases)('%s', (_label, fields, basis, portion, stored) => {
    expect(convertFields(fields, basis, portion)).toEqual({ values: stored, errors: {} });
  });

  it('vitamin A typed as 300 mcg RE is stored as 1,000 UI (to the catalog factor\'s precision)', () => {
    const { values } = convertFields({ vit_a: { text: '300', unit: 'RE' } }, '100g', null);
    expect(Number(values.vit_a)).toBeCloseTo(1000, 6);
  });

  it('names the field that does not convert and stores nothing for it', () => {
    const { values, errors } = convertFields(
      { proteina: { text: 'abc', unit: 'g' }, umidade: { text: '120', unit: '%' }, calcio: { text: '200', unit: 'g' }, sodio: { text: '5', unit: 'g' } },
      '100g',
      null,
    );
    expect(values).toEqual({ sodio: '5000' });
    expect(errors.proteina).toBe('Valor inválido.');
    expect(errors.umidade).toBe('Porcentagem acima de 100%.');
    expect(errors.calcio).toMatch(/^Passa de 100 g em 100 g do produto/);
  });

  it('a portion basis without a weight asks for it', () => {
    expect(convertFields({ proteina: { text: '1', unit: 'g' } }, 'porcao', null).errors.proteina).toBe('Informe o peso da porção em gramas.');
  });
});
