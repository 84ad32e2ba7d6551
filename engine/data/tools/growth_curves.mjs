// Writes ../growth_curves.inc, the engine's weekly growth-curve table, from the weekly centile
// tables in ../sources/growth. Deterministic: the cells are copied as written in the tables.
//   node engine/data/tools/growth_curves.mjs           write the file
//   node engine/data/tools/growth_curves.mjs --check   fail when the file differs from the tables
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const dataDir = join(dirname(fileURLToPath(import.meta.url)), '..');
export const sourceDir = join(dataDir, 'sources', 'growth');
export const incFile = join(dataDir, 'growth_curves.inc');

// The header states what the numbers are and whom they come from; the chart's caption and
// attribution are taken from it, so it must never claim the values were read off the charts.
const header = `// Weekly weights (kg) of the twelve puppy and kitten growth curves, one row per whole week,
// nine percentile lines lowest first (dogs 0.4, 2, 9, 25, 50, 75, 91, 98, 99.6;
// cats 0.4, 2, 10, 25, 50, 75, 90, 98, 99.6). Read only through growthCurves().
//
// Source: the WALTHAM puppy growth standards (Salt et al. 2017, PLOS ONE 12(9): e0182064) and
// kitten growth standards (Salt et al. 2022, PLOS ONE 17(11): e0277531), both CC BY 4.0.
// Their fitted parameters are not published, so these values are APPROXIMATIONS:
//  1. independent GAMLSS (BCCG) refits of the studies' open data deposits (University of
//     Liverpool DataCat 377, dogs; DataCat 1456, kittens) give weekly L, M, S
//     (dogs: repository pmarcowski/doge-growth, app/model/centiles.json; kittens: repository
//     ilguit/WeighTogether, docs/research/97/bccg-curves.csv);
//  2. each median is rescaled by a smooth log-linear factor in age so that it passes exactly
//     through the published 50th-percentile values at the chart's first and last week;
//  3. each line p = M * (1 + L*S*z)^(1/L), z = 0, +-2/3, +-4/3, +-2, +-8/3 (dogs); the kitten
//     10th/90th lines are the chart's own 10/90 centiles;
//  4. size class 1 (both sexes) uses L - 0.18 and S * 0.87 so that the one published full row
//     (class 1 female, week 12) is matched; that row holds the published values exactly.
// Expected error against the published charts: medians exact at both ends and about +-2-3 %
// between; 2nd/98th lines about +-5-10 %; 0.4th/99.6th lines up to +-10-20 % (most for class 2).
// The official curve prevails in case of doubt.
//
// Row: {curve key, week, {nine weights}}.

`;

const dogLines = ['p0.4', 'p2', 'p9', 'p25', 'p50', 'p75', 'p91', 'p98', 'p99.6'];
// The kitten chart draws its 10th and 90th lines, not the 9th and 91st.
const catLines = ['p0.4', 'p2', 'p10', 'p25', 'p50', 'p75', 'p90', 'p98', 'p99.6'];
const sizeClasses = { I: 1, II: 2, III: 3, IV: 4, V: 5 };

// The tables hold plain numbers only, so a line split at commas is a row.
function readTable(path) {
  const [head, ...lines] = readFileSync(path, 'utf8').split(/\r?\n/).filter((l) => l.trim() !== '');
  const names = head.split(',');
  return lines.map((line, i) => {
    const cells = line.split(',');
    if (cells.length !== names.length) throw new Error(`${path}:${i + 2}: ${cells.length} colunas, esperado ${names.length}`);
    return Object.fromEntries(names.map((n, j) => [n, cells[j]]));
  });
}

function curveRow(key, week, row, lines, where) {
  const cells = lines.map((name) => row[name]);
  cells.forEach((cell, i) => {
    if (!/^\d+(\.\d+)?$/.test(cell ?? '')) throw new Error(`${where}: valor inválido em ${lines[i]}: "${cell}"`);
    if (i > 0 && Number(cell) <= Number(cells[i - 1])) throw new Error(`${where}: linha ${lines[i]} não está acima de ${lines[i - 1]}`);
  });
  return { key, week: Number(week), cells };
}

// Rows of every curve in file order; each curve must run week by week without gaps.
export function growthRows(dir = sourceDir) {
  const rows = [];
  readTable(join(dir, 'dog_anchor_calibrated_weekly.csv')).forEach((r, i) => {
    const size = sizeClasses[r.size_class];
    if (!size || (r.sex !== 'F' && r.sex !== 'M')) throw new Error(`cães:${i + 2}: classe ou sexo inválido`);
    rows.push(curveRow(`cao_${r.sex.toLowerCase()}_${size}`, r.week, r, dogLines, `cães:${i + 2}`));
  });
  readTable(join(dir, 'kitten_anchor_calibrated_weekly.csv')).forEach((r, i) => {
    if (r.sex !== 'F' && r.sex !== 'M') throw new Error(`gatos:${i + 2}: sexo inválido`);
    rows.push(curveRow(`gato_${r.sex.toLowerCase()}`, r.week, r, catLines, `gatos:${i + 2}`));
  });
  rows.forEach((row, i) => {
    const previous = rows[i - 1];
    if (previous && previous.key === row.key && row.week !== previous.week + 1) {
      throw new Error(`${row.key}: semana ${row.week} depois da ${previous.week}`);
    }
  });
  return rows;
}

export function growthInc(dir = sourceDir) {
  return header + growthRows(dir).map((r) => `{"${r.key}", ${r.week}, {${r.cells.join(', ')}}},\n`).join('');
}

function main() {
  const text = growthInc();
  if (!process.argv.includes('--check')) {
    writeFileSync(incFile, text);
    return;
  }
  if (readFileSync(incFile, 'utf8') !== text) {
    console.error('growth_curves.inc difere das tabelas em sources/growth: rode growth_curves.mjs');
    process.exit(1);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
