import { describe, expect, test } from 'vitest';
import { normalizedPhone } from '../../records/tutorMessage';
import { emptyFormula, type Draft, type Formula, type Item } from '../prescriptionModel';
import { groupedCode, jointPrintIds, prescriptionSheets, quantityText, whatsAppPrescriptionText } from './rxSheets';

let keys = 0;
const item = (fields: Partial<Item>): Item => ({
  key: `k${++keys}`, nutraceuticalId: null, name: 'Item', quantity: '', unit: '', administration: '', formula: null, recipe: 1, freeText: false, ...fields,
});
const formula = (fields: Partial<Formula>): Formula => ({ ...emptyFormula(), ...fields });
const draft = (fields: Partial<Draft>): Draft => ({ issuedOn: '2027-01-02', title: '', instructions: '', basis: 'atual', formulas: [], items: [], ...fields });

describe('prescriptionSheets', () => {
  test('sheets 1 and 3 print as 1 of 2 and 2 of 2, the instructions only on the last', () => {
    const sheets = prescriptionSheets(draft({
      instructions: 'Dar com comida',
      formulas: [formula({ vehicle: 'Cápsulas' })],
      items: [item({ name: 'Zinco', formula: 1, recipe: 3 }), item({ name: 'Probiótico', recipe: 1 }), item({ name: '  ', recipe: 2 })],
    }));
    expect(sheets.map((sheet) => [sheet.recipe, sheet.position, sheet.total, sheet.last])).toEqual([[1, 1, 2, false], [3, 2, 2, true]]);
    expect(sheets[0]!.products.map((row) => row.name)).toEqual(['Probiótico']);
    expect(sheets[1]!.formulas.map((group) => group.number)).toEqual([1]);
  });

  test.each([
    ['only topical formulas', [formula({ route: 'topico' })], [item({ name: 'Óleo', formula: 1 })], true],
    ['a ready product beside a topical formula', [formula({ route: 'topico' })], [item({ name: 'Óleo', formula: 1 }), item({ name: 'Probiótico' })], false],
    ['an oral formula', [formula({ route: 'oral' })], [item({ name: 'Zinco', formula: 1 })], false],
  ])('dose note on %s: topical only = %s', (_case, formulas, items, topicalOnly) => {
    expect(prescriptionSheets(draft({ formulas, items }))[0]!.topicalOnly).toBe(topicalOnly);
  });

  test('a prescription without items prints one empty sheet', () => {
    const [sheet, ...rest] = prescriptionSheets(draft({}));
    expect(rest).toEqual([]);
    expect([sheet!.formulas.length, sheet!.products.length, sheet!.last]).toEqual([0, 0, true]);
  });
});

test.each([
  ['12,5', 'mg', '12,5 mg'],
  ['0,12345', 'g', '0,123 g'],
  ['', 'cápsula', 'cápsula'],
  ['', '', ''],
])('quantity %s %s prints %s', (quantity, unit, text) => {
  expect(quantityText({ quantity, unit })).toBe(text);
});

test('the code prints in blocks of 4', () => {
  expect(groupedCode('0A1B2C3D4E5F')).toBe('0A1B-2C3D-4E5F');
});

test('joint print: well-formed ids in the given order, at most 20', () => {
  const ids = Array.from({ length: 10 }, (_, i) => `0000000${i}-0000-4000-8000-000000000000`);
  ids[4] = 'not-an-id';
  expect(jointPrintIds(ids.join(','))).toEqual(ids.filter((id) => id !== 'not-an-id'));
  expect(jointPrintIds(Array.from({ length: 25 }, () => ids[0]).join(','))).toHaveLength(20);
  expect(jointPrintIds(null)).toEqual([]);
});

test.each([
  ['(11) 98765-4321', '5511987654321'],
  ['987654321', null],
  ['11 3333-4444', '551133334444'],
  ['+351 912 345 678', '351912345678'],
])('phone %s → %s', (phone, number) => {
  expect(normalizedPhone(phone)).toBe(number);
});

describe('whatsAppPrescriptionText', () => {
  test('two sheets: numbered formulas, ready products with their way of giving, texts, instructions, signature', () => {
    const text = whatsAppPrescriptionText({
      draft: draft({
        instructions: 'Voltar em 30 dias',
        formulas: [formula({ vehicle: 'Cápsulas', qsp: '60 doses', dosage: '1 cápsula ao dia' }), formula({ route: 'topico', qsp: '30 g' })],
        items: [
          item({ name: 'Ômega 3', quantity: '500', unit: 'mg', formula: 1 }),
          item({ name: 'Probiótico', administration: '1 sachê ao dia' }),
          item({ name: 'Óleo', quantity: '1,23456', unit: 'ml', formula: 2, recipe: 2 }),
          item({ name: 'Não dar ossos.', freeText: true, recipe: 2 }),
        ],
      }),
      patientName: 'Rex', tutorName: 'Ana Souza', vetName: 'Vera Lima', vetCrmv: 'CRMV-SP 1', clinicName: 'Clínica A',
    });
    expect(text.split('\n')).toEqual([
      'Olá, Ana! Segue a receita de *Rex* (02/01/2027).',
      '', '*Receita 1 de 2*',
      '', '*Fórmula 1 · Manipulado · uso oral*', '• Ômega 3: 500 mg', 'Veículo: Cápsulas, q.s.p. 60 doses', 'Posologia: 1 cápsula ao dia',
      '', '*Uso oral*', '• Probiótico', '  1 sachê ao dia',
      '', '*Receita 2 de 2*',
      '', '*Fórmula 2 · Manipulado · uso tópico*', '• Óleo: 1,235 ml', 'Quantidade: q.s.p. 30 g',
      '', 'Não dar ossos.',
      '', '*Orientações*', 'Voltar em 30 dias',
      '', 'Vera Lima · CRMV-SP 1', 'Clínica A',
    ]);
  });

  test('without a tutor, one formula and no signer', () => {
    const text = whatsAppPrescriptionText({
      draft: draft({ formulas: [formula({})], items: [item({ name: 'Zinco', formula: 1 })] }),
      patientName: 'Mia', tutorName: null, vetName: null, vetCrmv: null, clinicName: null,
    });
    expect(text.split('\n')).toEqual(['Receita de *Mia* (02/01/2027).', '', '*Manipulado · uso oral*', '• Zinco']);
  });
});
