import { expect, test } from 'vitest';
import { complementaryProblems, compositionText, labelStart, normalizeLabelInfo, printedGuarantees } from './labelModel';

test('label data is kept trimmed, without empty or non-text values', () => {
  expect(normalizeLabelInfo({ produto: '  Papinha ', marca: '   ', lote: 12, 'nome:a': 'Frango', registro: null })).toEqual({ produto: 'Papinha', 'nome:a': 'Frango' });
  expect([normalizeLabelInfo(null), normalizeLabelInfo([]), normalizeLabelInfo('x')]).toEqual([{}, {}, {}]);
});

test.each([
  [{ produto: 'X' }, []],
  [{ coadjuvante: 'sim', registro: 'SP-1', coadjuvante_tipos: 'Renal' }, []],
  [{ coadjuvante: 'sim', coadjuvante_tipos: 'Renal' }, ['regulatorio']],
  [{ coadjuvante: 'sim' }, ['regulatorio', 'produto']],
])('complementary checks %o', (info, groups) => {
  expect(complementaryProblems(info).map((problem) => problem.group)).toEqual(groups);
});

test('a new label starts from the last one: company data, ingredient names and modes, the origin only when none', () => {
  const previous = { razao_social: 'Cozinha Pet', cnpj: '1', produto: 'Outro', 'nome:a': 'Frango', 'modo:b': 'nome', 'ok:produto': 'sim', origem: 'Feito em casa' };
  expect(labelStart(previous)).toEqual({ razao_social: 'Cozinha Pet', cnpj: '1', 'nome:a': 'Frango', 'modo:b': 'nome', origem: 'Feito em casa' });
  expect(labelStart(null)).toEqual({ origem: 'Indústria Brasileira' });
});

test('the composition goes from the largest to the smallest, a supplement by its components when so listed', () => {
  expect(
    compositionText([
      { foodId: 'a', grams: 50, name: 'Arroz', components: null },
      { foodId: 'p', grams: 2, name: 'Premix', components: ['zinco', 'vitamina A'] },
      { foodId: 'f', grams: 120, name: 'Frango', components: null },
      { foodId: 'z', grams: 0, name: 'Nada', components: null },
    ]),
  ).toBe('Frango, Arroz, Premix (zinco, vitamina A)');
});

test('guarantees taken off are not printed; a declared value replaces the calculated one', () => {
  const rows = [
    { code: 'proteina', perKg: 182.2, partial: false },
    { code: 'umidade', perKg: 660.1, partial: false },
    { code: 'fibra_total', perKg: 11.7, partial: true },
  ];
  const printed = printedGuarantees(rows, { 'gar_off:umidade': 'sim', 'gar:proteina': ' 180 ' });
  expect(printed.map((entry) => [entry.row.code, entry.declared])).toEqual([
    ['proteina', '180'],
    ['fibra_total', null],
  ]);
});
