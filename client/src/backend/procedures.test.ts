// Every procedure the client calls must exist on the server, or its screen fails only at run time.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from 'vitest';
import { serverProcedureNames } from '../../scripts/backendTypes.mjs';
import { pendingProcedures } from './rpc';

const sourceRoot = fileURLToPath(new URL('..', import.meta.url));
const wrapperFile = 'backend/rpc.ts';

function programFiles(folder: string): string[] {
  return readdirSync(folder).flatMap((entry) => {
    const path = join(folder, entry);
    if (statSync(path).isDirectory()) return programFiles(path);
    return /\.tsx?$/.test(entry) && !/\.test\.tsx?$|^test[A-Z]/.test(entry) ? [path] : [];
  });
}

const sources = programFiles(sourceRoot).map((path) => ({ file: relative(sourceRoot, path), text: readFileSync(path, 'utf8') }));
// `rpc('name'` is the typed wrapper, `.rpc('name'` the library's own call.
const calls = sources.flatMap(({ file, text }) =>
  [...text.matchAll(/\brpc\(\s*(['"`])([^'"`]+)\1/g)].map((match) => ({ file, name: match[2]! })),
);
const registered = new Set(serverProcedureNames());
const pending = new Set<string>(pendingProcedures);

test('the client calls procedures (the scan finds them)', () => {
  expect(calls.map((call) => call.name)).toContain('create_clinic');
});

test('every procedure called is registered on the server or listed as pending', () => {
  expect(calls.filter((call) => !registered.has(call.name) && !pending.has(call.name))).toEqual([]);
});

test('a pending procedure the server now registers leaves the pending list', () => {
  expect([...pending].filter((name) => registered.has(name))).toEqual([]);
});

test('a pending procedure is still called somewhere', () => {
  expect([...pending].filter((name) => !calls.some((call) => call.name === name))).toEqual([]);
});

test('calls go through the typed wrapper', () => {
  const direct = sources.filter(({ file, text }) => file !== wrapperFile && /\.rpc\(/.test(text)).map(({ file }) => file);
  expect(direct).toEqual([]);
});
