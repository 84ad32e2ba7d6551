import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { generate, generatedPath, readProcedureNames, readTables } from '../../scripts/backendTypes.mjs';

describe('generated backend types', () => {
  test('the committed file is what the server declares now (regenerate with npm run generate)', () => {
    expect(readFileSync(generatedPath, 'utf8')).toBe(generate());
  });

  const sql = `
    -- the owner's pet; a "--" in a comment and 'quotes' don't count
    CREATE TABLE pets (
        id UUID PRIMARY KEY,
        name TEXT NOT NULL DEFAULT 'sem nome -- ainda',
        species TEXT NOT NULL,
        size TEXT,
        weight_kg NUMERIC,
        litter INTEGER,
        active BOOLEAN NOT NULL DEFAULT TRUE,
        tags JSONB NOT NULL DEFAULT '[]',
        born_on DATE,
        created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
        FOREIGN KEY (id) REFERENCES other(id),
        CONSTRAINT pets_species_check CHECK (species IN ('cao', 'gato')),
        CONSTRAINT pets_size_check CHECK (size IN ('pequena', 'grande')),
        CONSTRAINT pets_litter_check CHECK (litter BETWEEN 0 AND 9)
    );
    CREATE TABLE pairs (a TEXT, b TEXT, note TEXT, PRIMARY KEY (a, b));
    ALTER TABLE pairs ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE pets ADD extra REAL;`;

  test.each([
    ['pets', 'id', 'Uuid', true],
    ['pets', 'name', 'string', true],
    ['pets', 'species', "'cao' | 'gato'", true],
    ['pets', 'size', "'pequena' | 'grande'", false],
    ['pets', 'weight_kg', 'number', false],
    ['pets', 'litter', 'number', false],
    ['pets', 'active', 'boolean', true],
    ['pets', 'tags', 'Json', true],
    ['pets', 'born_on', 'DateText', false],
    ['pets', 'created_at', 'Timestamp', true],
    ['pets', 'extra', 'number', false],
    ['pairs', 'a', 'string', true],
    ['pairs', 'note', 'string', false],
    ['pairs', 'position', 'number', true],
  ])('%s.%s is %s (required: %s)', (table, name, type, required) => {
    expect(readTables([sql]).get(table)?.find((column) => column.name === name)).toEqual({ name, type, required });
  });

  test('constraints are not columns', () => {
    expect(readTables([sql]).get('pets')?.map((column) => column.name)).not.toContain('CONSTRAINT');
    expect(readTables([sql]).get('pets')).toHaveLength(11);
  });

  test('procedure names are read from every registration, once each, sorted', () => {
    const cpp = ['registry.add("b_one", {x});\n  registry.add(\n "a_two", {y, true});', 'registry.add("b_one", {z});'];
    expect(readProcedureNames(cpp)).toEqual(['a_two', 'b_one']);
  });
});
