// Writes client/src/backend/generated.ts from what the server declares: the row type of every
// table in server/schema/*.sql and the name of every procedure registered in
// server/src/procedures. `node scripts/backendTypes.mjs` writes the file (npm run build does it
// first); the client's tests fail while the committed file differs from a fresh generation.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
export const generatedPath = join(repoRoot, 'client/src/backend/generated.ts');

// Tables of the sign-in service: never reachable through /rest/v1, so the client has no rows of them.
const serviceOnlyTable = /^auth_/;

const constraintStart = /^(CONSTRAINT|PRIMARY\s+KEY|FOREIGN\s+KEY|UNIQUE|CHECK)\b/i;

/** The SQL text without `--` comments (a `--` inside a quoted literal stays). */
function withoutComments(sql) {
  let out = '';
  let quoted = false;
  for (let i = 0; i < sql.length; i++) {
    const c = sql[i];
    if (c === "'") quoted = !quoted;
    if (!quoted && c === '-' && sql[i + 1] === '-') {
      while (i < sql.length && sql[i] !== '\n') i++;
      out += '\n';
      continue;
    }
    out += c;
  }
  return out;
}

/** The text between the parenthesis at `open` and its partner. */
function enclosed(text, open) {
  let depth = 0;
  let quoted = false;
  for (let i = open; i < text.length; i++) {
    const c = text[i];
    if (c === "'") quoted = !quoted;
    if (quoted) continue;
    if (c === '(') depth++;
    if (c === ')' && --depth === 0) return text.slice(open + 1, i);
  }
  throw new Error(`unbalanced parentheses after: ${text.slice(open, open + 60)}`);
}

function topLevelParts(body) {
  const parts = [];
  let depth = 0;
  let quoted = false;
  let start = 0;
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (c === "'") quoted = !quoted;
    if (quoted) continue;
    if (c === '(') depth++;
    if (c === ')') depth--;
    if (c === ',' && depth === 0) {
      parts.push(body.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(body.slice(start));
  return parts.map((part) => part.trim().replace(/\s+/g, ' ')).filter(Boolean);
}

// `CHECK (column IN ('a', 'b'))`, alone or after a column: the column holds one of those texts.
const checkIn = /\bCHECK \(("[^"]+"|\w+) IN \(((?:\s*'[^']*'\s*,?)+)\)\)/i;

function checkedTexts(text) {
  const check = checkIn.exec(text);
  if (!check) return null;
  return { column: unquote(check[1]), texts: [...check[2].matchAll(/'([^']*)'/g)].map((match) => match[1]) };
}

function unquote(name) {
  return name.replace(/^"(.*)"$/, '$1');
}

// The same reading of declared types as the server's REST layer (rest/schema_registry.cpp).
function tsType(declared) {
  const type = declared.toUpperCase();
  if (type.includes('BOOL')) return 'boolean';
  if (type.includes('UUID')) return 'Uuid';
  if (type.includes('TIMESTAMP')) return 'Timestamp';
  if (type.includes('DATE')) return 'DateText';
  if (type.includes('JSON') || type.endsWith('[]')) return 'Json';
  if (type.includes('INT')) return 'number';
  if (['NUMERIC', 'REAL', 'DOUB', 'FLOA', 'DECIMAL'].some((part) => type.includes(part))) return 'number';
  return 'string';
}

/** One column definition, or null for a table constraint. */
function columnOf(definition) {
  if (constraintStart.test(definition)) return null;
  const match = /^("[^"]+"|\w+)\s+([\w[\]]+(?:\s*\([^)]*\))?)?(.*)$/.exec(definition);
  if (!match) throw new Error(`unreadable column: ${definition}`);
  const rest = match[3] ?? '';
  return {
    name: unquote(match[1]),
    type: tsType(match[2] ?? 'TEXT'),
    // A stored row always has its key, whether or not the column says NOT NULL.
    required: /\bNOT\s+NULL\b/i.test(rest) || /\bPRIMARY\s+KEY\b/i.test(rest),
  };
}

/** Tables in migration order, columns in declaration order (ALTER TABLE … ADD COLUMN appended). */
export function readTables(sqlTexts) {
  const tables = new Map();
  for (const raw of sqlTexts) {
    const sql = withoutComments(raw);
    const statement = /\b(CREATE\s+TABLE(?:\s+IF\s+NOT\s+EXISTS)?|ALTER\s+TABLE)\s+("[^"]+"|\w+)\s*/gi;
    for (let found; (found = statement.exec(sql)); ) {
      const name = unquote(found[2]);
      const after = found.index + found[0].length;
      if (/^CREATE/i.test(found[1])) {
        if (sql[after] !== '(') continue;
        const columns = [];
        const keyColumns = new Set();
        const checks = [];
        for (const part of topLevelParts(enclosed(sql, after))) {
          const key = /^PRIMARY\s+KEY\s*\(([^)]*)\)/i.exec(part);
          if (key) key[1].split(',').forEach((column) => keyColumns.add(unquote(column.trim())));
          const check = checkedTexts(part);
          if (check) checks.push(check);
          const column = columnOf(part);
          if (column) columns.push(column);
        }
        for (const column of columns) {
          if (keyColumns.has(column.name)) column.required = true;
          const check = checks.find((candidate) => candidate.column === column.name);
          if (check && column.type === 'string') column.type = check.texts.map((text) => `'${text}'`).join(' | ');
        }
        tables.set(name, columns);
      } else {
        const add = /^ADD\s+(?:COLUMN\s+)?([^;]*);/i.exec(sql.slice(after));
        const column = add ? columnOf(add[1].trim().replace(/\s+/g, ' ')) : null;
        if (column) tables.get(name)?.push(column);
      }
    }
  }
  return tables;
}

export function readProcedureNames(cppTexts) {
  const names = new Set();
  for (const text of cppTexts) for (const match of text.matchAll(/registry\.add\(\s*"([^"]+)"/g)) names.add(match[1]);
  return [...names].sort();
}

function filesUnder(folder, extension) {
  return readdirSync(folder)
    .sort()
    .flatMap((entry) => {
      const path = join(folder, entry);
      if (statSync(path).isDirectory()) return filesUnder(path, extension);
      return path.endsWith(extension) ? [path] : [];
    });
}

const typeName = (table) => table.replace(/(^|_)([a-z0-9])/g, (_, __, letter) => letter.toUpperCase()) + 'Row';

export function render(tables, procedures) {
  const lines = [
    '// Generated by client/scripts/backendTypes.mjs from server/schema/*.sql and the procedures the',
    '// server registers. Do not edit: run `npm run generate` (npm run build does it too).',
    '',
    'export type Json = string | number | boolean | null | Json[] | { [key: string]: Json };',
    '/** A random UUID, as text. */',
    'export type Uuid = string;',
    '/** YYYY-MM-DD. */',
    'export type DateText = string;',
    '/** UTC, YYYY-MM-DDTHH:MM:SS.sssZ. */',
    'export type Timestamp = string;',
  ];
  const names = [...tables.keys()].filter((name) => !serviceOnlyTable.test(name));
  for (const name of names) {
    lines.push('', `export interface ${typeName(name)} {`);
    for (const column of tables.get(name)) {
      lines.push(`  ${column.name}: ${column.type}${column.required ? '' : ' | null'};`);
    }
    lines.push('}');
  }
  lines.push('', '/** The row type of each table, by table name. */', 'export interface TableRows {');
  for (const name of names) lines.push(`  ${name}: ${typeName(name)};`);
  lines.push('}', '', '/** Every procedure the server registers. */', 'export const registeredProcedures = [');
  for (const name of procedures) lines.push(`  '${name}',`);
  lines.push('] as const;', '', 'export type RegisteredProcedureName = (typeof registeredProcedures)[number];', '');
  return lines.join('\n');
}

/** The procedures the server registers, read from its sources as they are on disk now. */
export function serverProcedureNames() {
  return readProcedureNames(filesUnder(join(repoRoot, 'server/src/procedures'), '.cpp').map((path) => readFileSync(path, 'utf8')));
}

/** The file's text, generated from the repository as it is on disk now. */
export function generate() {
  const sql = filesUnder(join(repoRoot, 'server/schema'), '.sql').map((path) => readFileSync(path, 'utf8'));
  return render(readTables(sql), serverProcedureNames());
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const text = generate();
  let before = null;
  try {
    before = readFileSync(generatedPath, 'utf8');
  } catch {
    // first generation
  }
  if (before !== text) {
    writeFileSync(generatedPath, text);
    // The file is committed: a build that changed it leaves a change to commit.
    console.error('client/src/backend/generated.ts updated from the server: commit it.');
  }
}
