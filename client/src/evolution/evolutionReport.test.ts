import { describe, expect, it } from 'vitest';
import { examNumber, examTable, examTrend, firstAndLast, signedKg, weeksRange, weightChart, weightRange } from './evolutionReport';

describe('exam values and their trend', () => {
  it.each([
    ['<0,5', 0.5],
    ['1.234,5', 1234.5],
    ['≥ 12', 12],
    ['~3,2', 3.2],
    ['negativo', null],
    ['', null],
  ])('%s reads as %s', (text, value) => {
    expect(examNumber(text)).toBe(value);
  });

  it.each([
    [['<0,5', '0,7'], '↑'],
    [['1.234,5', '1.100'], '↓'],
    [['2,0', null, '2'], '='],
    [['3', 'negativo', '1', 'traços'], '↓'],
    [['9', 'negativo'], ''],
    [[null, '4'], ''],
  ])('%j → "%s" (the last two numeric values)', (values, trend) => {
    expect(examTrend(values)).toBe(trend);
  });

  it('lays the chosen analytes out by date, catalog first, with the unit and trend', () => {
    const results = [
      { exam_on: '2026-03-01', analyte: 'x:Lactato', value: '2,1', unit: null },
      { exam_on: '2026-01-10', analyte: 'creatinina', value: '1,4', unit: 'mg/dL' },
      { exam_on: '2026-03-01', analyte: 'creatinina', value: '<1,0', unit: 'mg/dL' },
      { exam_on: '2026-01-10', analyte: 'ureia', value: '40', unit: 'mg/dL' },
      { exam_on: '2026-02-01', analyte: 'glicose', value: '90', unit: 'mg/dL' },
    ];
    const table = examTable(results, new Set(['x:Lactato', 'creatinina', 'ureia']));
    expect(table.dates).toEqual(['2026-01-10', '2026-03-01']);
    expect(table.rows.map((row) => [row.name, row.unit, row.values, row.trend])).toEqual([
      ['Ureia', 'mg/dL', ['40', null], ''],
      ['Creatinina', 'mg/dL', ['1,4', '<1,0'], '↓'],
      ['Lactato', null, [null, '2,1'], ''],
    ]);
  });
});

describe('the weight chart', () => {
  it.each([
    ['15 % of the span on each side', [10, 12], null, 9.7, 12.3],
    ['the ideal weight widens the range', [10, 12], 8, 7.4, 12.6],
    ['at least 0,2 kg', [5, 5.1], null, 4.8, 5.3],
    ['equal weights still get a range', [4, 4], null, 3.8, 4.2],
  ])('%s', (_name, weights, ideal, min, max) => {
    const range = weightRange(weights, ideal);
    expect(range.min).toBeCloseTo(min, 9);
    expect(range.max).toBeCloseTo(max, 9);
  });

  it('is drawn only with two weights, in date order, with the grid at the data bottom, middle and top', () => {
    expect(weightChart([{ measured_on: '2026-01-01', weight_kg: 10 }], 8)).toBeNull();
    const chart = weightChart(
      [
        { measured_on: '2026-03-01', weight_kg: 11 },
        { measured_on: '2026-01-01', weight_kg: 12 },
      ],
      10,
    )!;
    expect(chart.grid).toEqual([10, 11, 12]);
    expect(chart.firstDate).toBe('2026-01-01');
    expect(chart.points.map((point) => point.x)).toEqual([44, 628]);
    expect(chart.points[0]!.y).toBeLessThan(chart.points[1]!.y);
    expect(chart.idealY).toBeGreaterThan(chart.points[1]!.y);
  });
});

describe('texts', () => {
  it('writes signed kg and week ranges', () => {
    expect([signedKg(1.2), signedKg(-0.345), signedKg(0)]).toEqual(['+1,20', '−0,35', '0,00']);
    expect([weeksRange(0.4, 1.2), weeksRange(3.6, 8.2)]).toEqual(['1 a 1 semana', '4 a 8 semanas']);
  });

  it('keeps the first and the last assessment, named only when there are two', () => {
    const row = (assessed_on: string) => ({ assessed_on, weight_kg: null, body_score: null, muscle_mass: null, body_fat_pct: null });
    expect(firstAndLast([row('2026-01-01')]).map((line) => line.label)).toEqual([null]);
    expect(firstAndLast([row('2026-01-01'), row('2026-02-01'), row('2026-03-01')]).map((line) => [line.label, line.row.assessed_on])).toEqual([
      ['Primeira', '2026-01-01'],
      ['Última', '2026-03-01'],
    ]);
  });
});
