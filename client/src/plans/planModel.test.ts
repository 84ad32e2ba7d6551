import { describe, expect, test } from 'vitest';
import { defaultLead, leadSentence, planWrite, printedDays, rotationAtOpening, shareSumMarked, splitEqually, type PlanForm } from './planModel';
import { purchaseLines, singleMealTotals } from './singleMeal';
import { sendRequested } from '../records/print/printScreen';

describe('opening sentence', () => {
  test.each([
    [{ mode: 'combinado', menuCount: 2, daysPerMenu: false, rotationDays: null }, 'Ofereça todos os cardápios abaixo no mesmo dia, nas quantidades indicadas.'],
    [{ mode: 'escolha', menuCount: 1, daysPerMenu: false, rotationDays: 7 }, 'Ofereça o cardápio abaixo todos os dias.'],
    [{ mode: 'escolha', menuCount: 2, daysPerMenu: true, rotationDays: null }, 'Use cada cardápio pelo número de dias indicado, na ordem abaixo, e recomece pelo primeiro.'],
    [{ mode: 'escolha', menuCount: 2, daysPerMenu: false, rotationDays: 1 }, 'Reveze os cardápios abaixo em dias alternados, na ordem, e recomece pelo primeiro.'],
    [{ mode: 'escolha', menuCount: 3, daysPerMenu: false, rotationDays: 7 }, 'Troque de cardápio a cada 7 dias, na ordem abaixo, e recomece pelo primeiro.'],
  ] as const)('%o', (facts, text) => {
    expect(defaultLead(facts)).toEqual({ text });
  });

  test('without a rotation it leaves a blank to fill by hand; an own sentence wins', () => {
    const facts = { mode: 'escolha', menuCount: 2, daysPerMenu: false, rotationDays: null } as const;
    expect(defaultLead(facts)).toEqual({ before: 'Troque de cardápio a cada', after: 'dias, na ordem abaixo, e recomece pelo primeiro.' });
    expect(leadSentence('  Alterne os cardápios: um por dia. ', facts)).toEqual({ text: 'Alterne os cardápios: um por dia.' });
    expect(leadSentence('   ', facts)).toEqual(defaultLead(facts));
  });
});

test.each([
  [{ typed: 30, daysPerMenu: true, menuDays: 2, rotationDays: null, menuCount: 2 }, 30],
  [{ typed: null, daysPerMenu: true, menuDays: 2, rotationDays: null, menuCount: 2 }, 2],
  [{ typed: null, daysPerMenu: false, menuDays: null, rotationDays: 7, menuCount: 2 }, 7],
  [{ typed: null, daysPerMenu: false, menuDays: null, rotationDays: 7, menuCount: 1 }, null],
  [{ typed: null, daysPerMenu: false, menuDays: null, rotationDays: 1, menuCount: 3 }, null],
  [{ typed: 0, daysPerMenu: false, menuDays: null, rotationDays: null, menuCount: 2 }, null],
])('days column %o → %s', (rule, days) => {
  expect(printedDays(rule)).toBe(days);
});

test.each([
  [2, [50, 50]],
  [3, [33.3, 33.3, 33.4]],
  [6, [16.6, 16.6, 16.6, 16.6, 16.6, 17]],
  [7, [14.2, 14.2, 14.2, 14.2, 14.2, 14.2, 14.8]],
])('dividing %i menus equally', (count, shares) => {
  expect(splitEqually(count)).toEqual(shares);
  expect(shareSumMarked(shares.reduce((a, b) => a + b, 0))).toBe(false);
});

test('the share sum is marked beyond half a point', () => {
  expect([99.5, 100.5, 99.4, 100.6].map(shareSumMarked)).toEqual([false, false, true, true]);
});

test('days per menu at opening needs every selected menu with days', () => {
  expect(rotationAtOpening('escolha', null, [2, 1])).toBe('dias');
  expect(rotationAtOpening('escolha', null, [2, null])).toBe('');
  expect(rotationAtOpening('escolha', 7, [2, 1])).toBe('7');
  expect(rotationAtOpening('combinado', null, [2, 1])).toBe('');
});

describe('what a save writes', () => {
  const form: PlanForm = {
    name: ' Plano 1 ',
    mode: 'escolha',
    rotation: 'dias',
    mealsText: '3',
    startsOn: '',
    notes: '',
    leadText: ' ',
    targetText: '950',
    entries: [
      { menuId: 'a', included: true, shareText: '40', daysText: '2' },
      { menuId: 'b', included: false, shareText: '', daysText: '' },
      { menuId: 'c', included: true, shareText: '60', daysText: '1' },
    ],
  };

  test('days only in days-per-menu mode, shares only in combined mode, the name trimmed', () => {
    expect(planWrite(form)).toEqual({
      write: {
        changes: { name: 'Plano 1', mode: 'escolha', rotation_days: null, meals_per_day: 3, starts_on: null, notes: null, lead_text: null, target_kcal: 950 },
        menus: [
          { menu_id: 'a', share_pct: null, days: 2 },
          { menu_id: 'c', share_pct: null, days: 1 },
        ],
      },
    });
    const combined = planWrite({ ...form, mode: 'combinado', targetText: '' });
    expect('write' in combined && combined.write.menus).toEqual([
      { menu_id: 'a', share_pct: 40, days: null },
      { menu_id: 'c', share_pct: 60, days: null },
    ]);
    expect('write' in combined && 'target_kcal' in combined.write.changes).toBe(false);
    const period = planWrite({ ...form, rotation: '7' });
    expect('write' in period && period.write.changes.rotation_days).toBe(7);
  });

  test.each([
    [{ name: '  ' }, 'Dê um nome ao plano.'],
    [{ entries: [{ menuId: 'a', included: true, shareText: '', daysText: '' }] }, 'Informe os dias de cada cardápio (de 1 a 31).'],
    [{ entries: [{ menuId: 'a', included: true, shareText: '', daysText: '32' }] }, 'Informe os dias de cada cardápio (de 1 a 31).'],
  ])('refused: %o', (change, message) => {
    expect(planWrite({ ...form, ...change })).toEqual({ message });
  });
});

test('single-meal items count in the day, not in the per-meal total', () => {
  const rows = [
    { gramsPerDay: 300, once: false },
    { gramsPerDay: 5, once: true },
    { gramsPerDay: 60, once: false },
  ];
  expect(singleMealTotals(rows, 3)).toEqual({ perDay: 365, perMeal: 120, onceCount: 1 });
  expect(singleMealTotals(rows.slice(0, 1), 1)).toEqual({ perDay: 300, perMeal: 300, onceCount: 0 });
});

test('the send request is read from the route query', () => {
  expect([sendRequested('#/pacientes/1/planos/2/imprimir?enviar=1'), sendRequested('#/pacientes/1/planos/2/imprimir'), sendRequested('#/x?enviar=0')]).toEqual([true, false, false]);
});

test('the shopping sheet sums the same food over the days and prices what has a price', () => {
  const sheet = purchaseLines(
    [
      { foodId: 'arroz', gramsPerDay: 50, pricePer100g: 1 },
      { foodId: 'frango', gramsPerDay: 100, pricePer100g: null },
      { foodId: 'arroz', gramsPerDay: 30, pricePer100g: 1 },
    ],
    2,
  );
  expect(sheet).toEqual({
    lines: [
      { foodId: 'arroz', gramsPerDay: 80, gramsForDays: 160, cost: 1.6 },
      { foodId: 'frango', gramsPerDay: 100, gramsForDays: 200, cost: null },
    ],
    priced: true,
    totalGrams: 360,
    totalCost: 1.6,
  });
});
