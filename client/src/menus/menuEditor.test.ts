import { describe, expect, test } from 'vitest';
import { chooseProfile, energyModeAtOpening, factorAfterSwitch, profileStage, saveRefusal, saveStateText, sharedGrams, targetStatus, wantsObesityReference } from './menuEditor';

describe('the energy mode a stored menu opens in', () => {
  test.each([
    { energyFactor: 95, targetKcal: 700, situationApplies: true, mode: 'legado' },
    { energyFactor: 20, targetKcal: 700, situationApplies: false, mode: 'legado' },
    { energyFactor: 1.6, targetKcal: 700, situationApplies: false, mode: 'ner' },
    { energyFactor: 1.6, targetKcal: 700, situationApplies: true, mode: 'situacao' },
    { energyFactor: null, targetKcal: 700, situationApplies: true, mode: 'manual' },
    { energyFactor: null, targetKcal: null, situationApplies: false, mode: 'legado' },
  ] as const)('factor $energyFactor, target $targetKcal, situation $situationApplies → $mode', ({ mode, ...stored }) => {
    expect(energyModeAtOpening(stored)).toBe(mode);
  });
});

test.each([
  ['legado', 1.6, 130, 130],
  ['legado', 95, 130, 95],
  ['ner', 95, 130, 1.6],
  ['ner', 1.4, 130, 1.4],
  ['manual', 95, 130, 95],
] as const)('switching to %s with factor %s (default %s) leaves %s', (mode, factor, defaultFactor, kept) => {
  expect(factorAfterSwitch(mode, factor, defaultFactor)).toBe(kept);
});

test.each([
  [278, 278, 'kcal · igual à meta ✓'],
  [700, 706, 'kcal · igual à meta ✓'],
  [600, 700, 'kcal · 100 abaixo da meta (14%)'],
  [800, 700, 'kcal · 100 acima da meta (14%)'],
  [500, null, 'kcal'],
])('%s kcal against %s reads "%s"', (kcal, target, text) => {
  expect(targetStatus(kcal, target)).toBe(text);
});

test.each([
  [[100, 100, 100], 100],
  [[100, 100.005, 99.995, 50], 100],
  [[100, 100, 50], null],
  [[0, 0, 0], null],
])('Easy asks first for %j: %s', (grams, shared) => {
  expect(sharedGrams(grams)).toBe(shared);
});

test.each([
  [{ kind: 'saved', at: new Date(2026, 0, 5, 9, 7) } as const, 'Salvo às 09:07'],
  [{ kind: 'dirty' } as const, 'Alterações não salvas'],
  [{ kind: 'clean' } as const, 'Salvo'],
  [{ kind: 'failed', message: 'O cardápio não foi salvo.' } as const, 'O cardápio não foi salvo.'],
])('save state %j reads "%s"', (state, text) => {
  expect(saveStateText(state)).toBe(text);
});

describe('the requirement profile', () => {
  const profiles = [
    { id: 'aafco', name: 'AAFCO 2014 · Cão adulto (manutenção)', life_stage: 'adulto' },
    { id: 'fediaf', name: 'FEDIAF 2025 · Cão adulto (95 kcal/kg^0,75)', life_stage: 'adulto' },
    { id: 'nrc', name: 'NRC 2006 · Cão adulto (parcial)', life_stage: 'adulto' },
    { id: 'gest', name: 'FEDIAF 2025 · Cadela em gestação e lactação', life_stage: 'gestacao_lactacao' },
    { id: 'pup', name: 'AAFCO 2014 · Cão filhote (crescimento)', life_stage: 'filhote' },
  ];
  test.each([
    ['a saved profile is kept', 'adulto', 'nrc', 'FEDIAF 2025', { id: 'nrc', changed: false }],
    ['the clinic standard for a new menu', 'adulto', null, 'FEDIAF 2025', { id: 'fediaf', changed: true }],
    ['another standard', 'adulto', null, 'NRC 2006', { id: 'nrc', changed: true }],
    ['no standard: the first by name', 'adulto', null, null, { id: 'aafco', changed: true }],
    ['a standard without the stage: the first by name', 'filhote', null, 'FEDIAF 2025', { id: 'pup', changed: true }],
    ['a profile no longer offered is replaced', 'gestacao_lactacao', 'gone', 'FEDIAF 2025', { id: 'gest', changed: true }],
  ])('%s', (_label, stage, stored, standard, chosen) => {
    expect(chooseProfile(profiles, stage, stored, standard)).toEqual(chosen);
  });

  test.each([
    [{ life_stage: 'adulto', condition: 'gestante' }, 'gestacao_lactacao'],
    [{ life_stage: 'adulto', condition: 'lactante' }, 'gestacao_lactacao'],
    [{ life_stage: 'filhote', condition: 'castrado' }, 'filhote'],
    [{ life_stage: 'adulto', condition: null }, 'adulto'],
  ])('%j takes the %s profiles', (patient, stage) => {
    expect(profileStage(patient)).toBe(stage);
  });
});

describe('what stops a save', () => {
  const rice = (gramsText: string) => ({ name: 'Arroz', gramsText });
  test.each([
    ['all parse', [rice('120,5'), rice('0')], 'Cardápio 1', null],
    ['an empty field names the food', [rice('10'), rice(' ')], 'Cardápio 1', 'Falta a quantidade de "Arroz" (o campo está vazio). Digite os gramas ou remova o alimento no ×.'],
    ['a word', [rice('dez')], 'Cardápio 1', 'Quantidade inválida em "Arroz": "dez". Use só números, ex.: 2 ou 2,5.'],
    ['a negative amount', [rice('-5')], 'Cardápio 1', 'Quantidade inválida em "Arroz": "-5". Use só números, ex.: 2 ou 2,5.'],
    ['the grams come before the name', [rice('x')], '  ', 'Quantidade inválida em "Arroz": "x". Use só números, ex.: 2 ou 2,5.'],
    ['an empty name', [rice('5')], '  ', 'Dê um nome ao cardápio.'],
  ])('%s', (_, items, name, expected) => {
    expect(saveRefusal(items, name)).toBe(expected);
  });
});

describe('the obesity reference column', () => {
  const isObesityFactor = (factor: number) => factor > 0 && factor < 95;
  test.each([
    ['cao', 'legado', 80, null, true],
    ['cao', 'legado', 95, null, false],
    ['cao', 'situacao', 80, null, false],
    ['gato', 'situacao', null, 'Gato obeso: 130 × (peso meta)^0,40', true],
    ['gato', 'situacao', null, 'Adulto castrado', false],
    ['gato', 'legado', 80, null, false],
  ] as const)('%s in %s (factor %s, source %s): %s', (species, mode, factor, situationSource, wanted) => {
    expect(wantsObesityReference({ species, mode, factor, situationSource, isObesityFactor })).toBe(wanted);
  });
});
