// The engine's growth-curve table against the weekly centile tables it is made from.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { growthInc, growthRows, incFile, sourceDir } from './growth_curves.mjs';

test('growth_curves.inc is what the tables give, byte for byte', () => {
  assert.equal(readFileSync(incFile, 'utf8'), growthInc());
});

test('the header names the approximation and the sources', () => {
  const header = growthInc().split('\n{')[0];
  for (const text of ['APPROXIMATIONS', 'Salt et al. 2017', 'Salt et al. 2022', 'DataCat 377', 'DataCat 1456',
    'CC BY 4.0', 'The official curve prevails']) {
    assert.ok(header.includes(text), text);
  }
});

// [curve, first week, last week, 50th percentile at the first and last week]
const curves = [
  ['cao_f_1', 12, 55, 1.26, 2.84], ['cao_f_2', 12, 60, 2.13, 5.35], ['cao_f_3', 12, 65, 3.17, 9.07],
  ['cao_f_4', 12, 70, 6.73, 21.84], ['cao_f_5', 12, 75, 8.48, 28.62], ['cao_m_1', 12, 55, 1.33, 3.26],
  ['cao_m_2', 12, 60, 2.36, 6.3], ['cao_m_3', 12, 65, 3.42, 10.79], ['cao_m_4', 12, 70, 7.8, 26.87],
  ['cao_m_5', 12, 75, 9.23, 33.21], ['gato_f', 8, 75, 0.92, 3.52], ['gato_m', 8, 75, 0.89, 4.68],
];

test('twelve curves over their weeks, medians on the published anchors', () => {
  const rows = growthRows();
  assert.deepEqual([...new Set(rows.map((r) => r.key))], curves.map((c) => c[0]));
  for (const [key, first, last, startMedian, endMedian] of curves) {
    const own = rows.filter((r) => r.key === key);
    assert.deepEqual([own[0].week, own.at(-1).week, own.length], [first, last, last - first + 1], key);
    assert.deepEqual([Number(own[0].cells[4]), Number(own.at(-1).cells[4])], [startMedian, endMedian], key);
  }
});

test('the one published full row is kept exactly, and kittens use their 10th and 90th lines', () => {
  const rows = growthRows();
  assert.deepEqual(rows[0].cells.map(Number), [0.56, 0.68, 0.84, 1.02, 1.26, 1.54, 1.91, 2.37, 2.9]);
  const kitten = rows.find((r) => r.key === 'gato_f' && r.week === 8);
  assert.deepEqual([kitten.cells[2], kitten.cells[6]], ['0.668', '1.252']);
});

test('a table whose lines cross or skip a week is refused', () => {
  const cases = [
    (lines) => lines.map((l, i) => (i === 1 ? l.replace('0.680,0.840', '0.840,0.680') : l)),  // lines swapped
    (lines) => lines.filter((_, i) => i !== 3),                                                // week 14 missing
  ];
  for (const change of cases) {
    const dir = mkdtempSync(join(tmpdir(), 'growth-'));
    cpSync(sourceDir, dir, { recursive: true });
    const file = join(dir, 'dog_anchor_calibrated_weekly.csv');
    writeFileSync(file, change(readFileSync(file, 'utf8').split('\n')).join('\n'));
    assert.throws(() => growthRows(dir));
  }
});
