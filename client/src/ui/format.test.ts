// Local calendar dates must not shift in a time zone behind UTC; Node reads TZ when it changes.
process.env.TZ = 'America/Sao_Paulo';

import { describe, expect, it } from 'vitest';
import {
  ageInMonths,
  ageText,
  formatAdaptive,
  formatDate,
  formatNumber,
  formatSmall,
  lifeStageFromBirth,
  maskBirthInput,
  normalizeForSearch,
  parseBirthInput,
  parseDecimal,
  roundAdaptive,
  todayIso,
} from './format';

it('runs in a time zone behind UTC', () => {
  expect(new Date(2024, 4, 10).getTimezoneOffset()).toBe(180);
});

describe('numbers', () => {
  it.each([
    [1234.5, 1, '1.234,5'],
    [2.5, 0, '3'],
    [4.3, 2, '4,3'],
    [-0.01, 1, '0'],
    [null, 1, '—'],
    [Number.NaN, 1, '—'],
  ])('formatNumber(%s, %s) → %s', (value, decimals, expected) => {
    expect(formatNumber(value, decimals)).toBe(expected);
  });

  it.each([
    [123.4, '123'],
    [1234.5, '1.235'],
    [10, '10'],
    [9.96, '10'],
    [5.26, '5,3'],
    [-5.26, '-5,3'],
    [0.25, '0,25'],
    [0.1, '0,1'],
    [0.099, '0,099'],
    [0.0123, '0,0123'],
    [0.000123, '0,000123'],
    [0.00000012, '0'],
    [0, '0'],
    [null, '—'],
    [undefined, '—'],
    [Number.POSITIVE_INFINITY, '—'],
  ])('formatAdaptive(%s) → %s', (value, expected) => {
    expect(formatAdaptive(value)).toBe(expected);
  });

  it.each([
    [123.4, 123],
    [5.26, 5.3],
    [2.25, 2.3],
    [-7.35, -7.4],
    [1234.5, 1235],
    [0.012345, 0.0123],
    [-0.0012345, -0.00123],
    [0.00000012, 0],
    [Number.NaN, Number.NaN],
  ])('roundAdaptive(%s) → %s', (value, expected) => {
    expect(roundAdaptive(value)).toBe(expected);
  });

  it.each([1.005, 2.25, 0.125, 1234.5, 0.045, -7.35, 0.0001235])('roundAdaptive(%s) shows what formatAdaptive shows', (value) => {
    expect(formatNumber(roundAdaptive(value), 6)).toBe(formatAdaptive(value));
  });

  it.each([
    [1.234, '1,23'],
    [-2, '-2'],
    [0, '0'],
    [0.5, '0,5'],
    [0.0001234, '0,000123'],
    [null, '—'],
  ])('formatSmall(%s) → %s', (value, expected) => {
    expect(formatSmall(value)).toBe(expected);
  });

  it.each([
    ['1.234,5', 1234.5],
    ['12.345.678,9', 12345678.9],
    ['4,3 kg', 4.3],
    ['4,3KG', 4.3],
    ['300 g', 300],
    ['50ml', 50],
    ['1 234,5', 1234.5],
    ['4300', 4300],
    ['1.5', 1.5],
    ['1.500', 1500],
    ['-2,5', -2.5],
    [',5', 0.5],
    ['1,234,5', null],
    ['', null],
    ['  ', null],
    ['kg', null],
    ['abc', null],
    ['0x10', null],
    ['1e3', null],
    ['Infinity', null],
    [null, null],
  ])('parseDecimal(%j) → %s', (text, expected) => {
    expect(parseDecimal(text)).toBe(expected);
  });
});

describe('dates', () => {
  it('todayIso gives the local calendar day', () => {
    expect(todayIso(new Date('2024-05-10T01:30:00Z'))).toBe('2024-05-09');
    expect(todayIso(new Date(2024, 0, 5, 23, 59))).toBe('2024-01-05');
  });

  it.each([
    ['2024-05-10', '10/05/2024'],
    ['2024-01-01', '01/01/2024'],
    ['2024-05-10T01:30:00Z', '09/05/2024'],
    ['', '—'],
    [null, '—'],
    ['ontem', 'ontem'],
  ])('formatDate(%j) → %s', (iso, expected) => {
    expect(formatDate(iso)).toBe(expected);
  });

  it.each([
    ['2024-05-10', '2024-05-10', '0 dias'],
    ['2024-05-10', '2024-05-11', '1 dia'],
    ['2024-05-10', '2024-06-09', '30 dias'],
    ['2018-10-20', '2018-11-15', '26 dias'],
    ['2024-05-10', '2024-06-10', '1 mês'],
    ['2024-01-31', '2024-02-29', '29 dias'],
    ['2024-05-10', '2026-05-09', '23 meses'],
    ['2024-05-10', '2026-05-10', '2 anos'],
    ['2024-05-10', '2026-06-10', '2 anos e 1 mês'],
    ['2024-05-10', '2027-03-10', '2 anos e 10 meses'],
    ['2024-05-11', '2024-05-10', 'idade não informada'],
    [null, '2024-05-10', 'idade não informada'],
    ['10/05/2024', '2024-05-10', 'idade não informada'],
  ])('ageText(%s) on %s → %s', (birth, reference, expected) => {
    expect(ageText(birth, reference)).toBe(expected);
  });

  it.each([
    ['2024-05-10', '2025-05-09', 11, 'filhote'],
    ['2024-05-10', '2025-05-10', 12, 'adulto'],
    ['2024-05-10', '2024-05-09', null, null],
  ])('age of %s on %s: %s months, %s', (birth, reference, months, stage) => {
    expect(ageInMonths(birth, reference)).toBe(months);
    expect(lifeStageFromBirth(birth, reference)).toBe(stage);
  });
});

describe('parseBirthInput', () => {
  const march31 = new Date(2026, 2, 31, 10, 0);
  const may2018 = new Date(2018, 4, 20, 10, 0);
  const exact = (iso: string) => ({ iso, approximate: false });
  const approximate = (iso: string) => ({ iso, approximate: true });

  it.each([
    ['10/05/2018', march31, exact('2018-05-10')],
    ['10.05.2018', march31, exact('2018-05-10')],
    ['10-05-2018', march31, exact('2018-05-10')],
    ['1/5/2018', march31, exact('2018-05-01')],
    ['10052018', march31, exact('2018-05-10')],
    ['100518', march31, exact('2018-05-10')],
    ['10/05/18', march31, exact('2018-05-10')],
    ['2018-05-10', march31, exact('2018-05-10')],
    ['31/03/2026', march31, exact('2026-03-31')],
    ['05/2018', march31, approximate('2018-05-15')],
    ['05/2018', may2018, approximate('2018-05-01')],
    ['2018', march31, approximate('2018-07-01')],
    ['2018', may2018, approximate('2018-01-01')],
    ['1986', march31, approximate('1986-07-01')],
    ['8 anos e 4 meses', march31, approximate('2017-11-30')],
    ['1 mês', march31, approximate('2026-02-28')],
    ['1 mes', new Date(2024, 2, 31), approximate('2024-02-29')],
    ['6 meses', march31, approximate('2025-09-30')],
    ['10 dias', march31, approximate('2026-03-21')],
    ['2a 3m', march31, approximate('2023-12-31')],
    ['1 ano, 2 meses e 3 dias', march31, approximate('2025-01-28')],
    ['  3   ANOS ', march31, approximate('2023-03-31')],
    ['3 años y 2 meses', march31, approximate('2023-01-31')],
  ])('%j → %j', (text, now, expected) => {
    expect(parseBirthInput(text, now)).toEqual(expected);
  });

  it.each([
    ['future date', '01/04/2026', march31],
    ['future month', '05/2026', march31],
    ['two-digit year above this year is 19xx, too old', '10/05/27', march31],
    ['more than 40 years back', '1985', march31],
    ['age over 40 years', '45 anos', march31],
    ['no such day', '31/02/2020', march31],
    ['no such ISO day', '2020-02-30', march31],
    ['no such month', '13/2018', march31],
    ['number without unit', '1,5 anos', march31],
    ['words', 'três anos', march31],
    ['empty', '', march31],
    ['local tomorrow though UTC today', '01/04/2026', new Date('2026-04-01T01:00:00Z')],
  ])('refuses %s', (_case, text, now) => {
    expect(parseBirthInput(text, now)).toBeNull();
  });

  it('takes today as the local day, not the UTC day', () => {
    expect(parseBirthInput('31/03/2026', new Date('2026-04-01T01:00:00Z'))).toEqual(exact('2026-03-31'));
  });
});

describe('maskBirthInput', () => {
  it.each([
    ['', '1', '1'],
    ['1', '10', '10'],
    ['10', '100', '10/0'],
    ['10/0', '10/05', '10/05'],
    ['10/05', '10/052', '10/05/2'],
    ['', '10052018', '10/05/2018'],
    ['201', '2018', '2018'],
    ['2018', '20185', '20185'],
    ['2005', '20051', '20/05/1'],
    ['05/201', '05/2018', '05/2018'],
    ['10/05/201', '10/05/20', '10/05/20'],
    ['1/0', '1/05', '1/05'],
    ['', '320', '320'],
    ['3', '3 ', '3 '],
    ['10/05/2018', '10/05/20189', '10/05/20189'],
  ])('%j then %j → %j', (previous, typed, expected) => {
    expect(maskBirthInput(previous, typed)).toBe(expected);
  });
});

it.each([
  ['JOÃO', 'joao'],
  ['Ção Ñandú', 'cao nandu'],
  [null, ''],
])('normalizeForSearch(%j) → %j', (text, expected) => {
  expect(normalizeForSearch(text)).toBe(expected);
});
