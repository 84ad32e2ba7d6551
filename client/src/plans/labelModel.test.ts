import { expect, test } from 'vitest';
import {
  askedFields,
  complementaryProblems,
  compositionOutdated,
  compositionText,
  declaredRange,
  fieldText,
  filledCount,
  labelField,
  labelGroups,
  labelSpecies,
  labelStart,
  normalizeLabelInfo,
  otherCategory,
  printedGuarantees,
  rangeValue,
  toggleChoice,
} from './labelModel';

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
    { code: 'proteina', kind: 'min', perKg: 182.2, partial: false },
    { code: 'umidade', kind: 'max', perKg: 660.1, partial: false },
    { code: 'fibra_total', kind: 'max', perKg: 11.7, partial: true },
  ];
  const printed = printedGuarantees(rows, { 'gar_off:umidade': 'sim', 'gar:proteina': ' 180 ' });
  expect(printed.map((entry) => [entry.row.code, entry.declared])).toEqual([
    ['proteina', '180'],
    ['fibra_total', null],
  ]);
});

test.each([
  ['ticked in the list order', 'Gatos', 'Cães', true, 'Cães | Gatos'],
  ['unticked', 'Cães | Gatos', 'Cães', false, 'Gatos'],
  ['the last one unticked leaves nothing', 'Cães', 'Cães', false, ''],
  ['a value outside the list is kept last', 'Outro | Gatos', 'Cães', true, 'Cães | Gatos | Outro'],
])('several choices: %s', (_case, value, choice, on, expected) => {
  expect(toggleChoice(value, choice, on, labelSpecies)).toBe(expected);
});

test.each([
  ['a choice', { classificacao: 'Alimento completo' }, 'classificacao', 'Alimento completo'],
  ['the written category', { classificacao: otherCategory, categoria_outra: 'Petisco' }, 'classificacao', 'Petisco'],
  ['the other category not yet written', { classificacao: otherCategory }, 'classificacao', null],
  ['several choices', { fases: 'Crescimento | Manutenção' }, 'fases', 'Crescimento, Manutenção'],
  ['empty', {}, 'especie', null],
])('printed field: %s', (_case, info, key, expected) => {
  expect(fieldText(labelField(key)!, info)).toBe(expected);
});

test('the indications are asked and counted only for a complementary food', () => {
  const product = labelGroups.find((group) => group.key === 'produto')!;
  const info = { produto: 'X', coadjuvante_tipos: 'Renal' };
  expect(askedFields(product, info).map((field) => field.key)).not.toContain('coadjuvante_tipos');
  expect(filledCount(product, info)).toBe(1);
  expect(filledCount(product, { ...info, coadjuvante: 'sim' })).toBe(2);
});

test.each([
  ['not edited', { composicao_auto: 'Frango, Arroz' }, false],
  ['edited, same ingredients', { composicao: 'Frango e arroz', composicao_auto: 'Frango, Arroz' }, false],
  ['edited, ingredients changed since', { composicao: 'Frango e arroz', composicao_auto: 'Frango, Arroz, Cenoura' }, true],
])('composition warning: %s', (_case, info, outdated) => {
  expect(compositionOutdated(info, 'Frango, Arroz')).toBe(outdated);
});

test('a range guarantee prints each declared side in place of its calculated one', () => {
  const rows = [{ code: 'calcio', kind: 'min_max', perKg: 10, partial: false }];
  expect(printedGuarantees(rows, normalizeLabelInfo({ 'gar:calcio': rangeValue('8', ' ') }))[0]).toMatchObject({ declared: null, range: { min: '8', max: null } });
  expect(declaredRange({ 'gar:calcio': '| 12' }, 'calcio')).toEqual({ min: null, max: '12' });
  expect(rangeValue(' ', '')).toBe('');
});
