import { describe, expect, it } from 'vitest';
import type { PathologyRow } from '../catalog/catalog';
import type { LoadedPrescription, StartMenu } from './prescriptionsData';
import { contentOf, firstNames, menuPathology } from './startSuggestions';

const pathology = (id: string, name: string): PathologyRow => ({
  id, name, species: null, clinic_id: null, active: true, protein_pct_min: null, fat_pct_min: null, carb_pct_min: null,
});
const menu = (id: string, pathologyId: string | null, name?: string): StartMenu => ({
  id, name: `Cardápio ${id}`, pathology_id: pathologyId, pathologies: name ? { name } : null,
});

describe('start suggestions', () => {
  it.each([
    ['no menu has a pathology', [menu('m1', null)], null],
    ['the newest menu with one, by its own links', [menu('m1', null), menu('m2', 'p1', 'Doença renal'), menu('m3', 'p2', 'Artrose')], { name: 'Doença renal', pathologyId: 'p1' }],
    ['a distribution pathology leads to the linked one of the same name', [menu('m1', 'd1', 'Doença renal (distribuição calórica)')], { name: 'Doença renal', pathologyId: 'p1' }],
    ['a pathology without links is named but offers nothing', [menu('m1', 'd9', 'Hepatopatia (fase 2)')], { name: 'Hepatopatia', pathologyId: null }],
  ] as const)('%s', (_, menus, expected) => {
    expect(menuPathology(menus, [pathology('p1', 'Doença renal'), pathology('p2', 'Artrose')])).toEqual(expected);
  });

  it('the last prescription becomes content: formulas, items in order, the first four names', () => {
    const loaded = {
      row: {
        id: 'r', clinic_id: 'c', patient_id: 'p', issued_on: '2026-12-01', title: null, instructions: 'Com comida', weight_basis: 'atual',
        dose_weight_kg: 10, formulas: [{ route: 'oral', vehicle: 'Cápsulas', qsp: '30 doses', dosage: '1 ao dia', days: 30, perDay: 1 }],
        single_formula: false, formula_vehicle: null, formula_qsp: null, formula_dosage: null, formula_route: null, created_at: '2026-12-01T10:00:00Z',
      },
      items: ['A', 'B', 'C', 'D', 'E'].map((name, position) => ({
        nutraceutical_id: name === 'A' ? 'n1' : null, name, quantity: position === 0 ? 20 : null, unit: 'mg', administration: '1x ao dia',
        position, formula: position < 2 ? 1 : null, recipe: 1, free_text: name === 'E',
      })),
    } satisfies LoadedPrescription;
    const content = contentOf(loaded);
    expect(content.formulas).toEqual([{ route: 'oral', vehicle: 'Cápsulas', qsp: '30 doses', dosage: '1 ao dia', days: 30, perDay: 1 }]);
    expect(content.items.map((item) => [item.name, item.formula, item.quantity, item.administration])).toEqual([
      ['A', 1, 20, null], ['B', 1, null, null], ['C', null, null, '1x ao dia'], ['D', null, null, '1x ao dia'], ['E', null, null, null],
    ]);
    expect(content.instructions).toBe('Com comida');
    expect(firstNames(content)).toBe('A, B, C, D');
    expect(firstNames(content, 3)).toBe('A, B, C…');
  });
});
