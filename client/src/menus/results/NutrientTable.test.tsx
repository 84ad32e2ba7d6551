import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, test } from 'vitest';
import type { DailyNutrientRow } from '../../engine';
import { NutrientTable, type NutrientTableProps } from './NutrientTable';

const zinc: DailyNutrientRow = {
  code: 'zinco', name: 'Zinco', unit: 'mg', group: 'minerais', hasRequirement: true, minPerDay: 10, maxPerDay: null, menuPerDay: 5,
  status: 'abaixo', deficitPerDay: 5.254, excessPerDay: null, restrictPerDay: null, pct: 20, targetPerDay: 12.34, aboveMax: false, partial: false, supplementPerDay: 7,
};
const props = (mode: NutrientTableProps['mode']): NutrientTableProps => ({
  mode, rows: [zinc], profileName: 'FEDIAF', dayKcal: 600, pcts: { all: '20' }, outOfRange: [], changes: [], conflicts: [], accepted: [],
  caP: null, amino: null, protein: null, excluded: new Set(), composition: null, foods: {}, items: [], onPrescribe: async () => null,
});

// Rendered as the page renders it (in Portuguese outside a browser).
describe('"Nutrientes da dieta"', () => {
  test.each([
    ['menu', true],
    ['plan', false],
  ] as const)('in %s mode the percentages, doses and row choice are editable: %s', (mode, editable) => {
    const html = renderToStaticMarkup(<NutrientTable {...props(mode)} />);
    expect(html).toContain('FEDIAF · por dia (600 kcal)');
    expect(html).toContain('falta 5,25 mg');
    expect(html).toContain('12,3');
    expect(html.includes('aria-label="% de Zinco"')).toBe(editable);
    expect(html.includes('aria-label="Dose de Zinco"')).toBe(editable);
    expect(html.includes('aria-label="Selecionar Zinco"')).toBe(editable);
    // Something to supplement: "Receituário" is offered in both.
    expect(html).toMatch(/<button[^>]*title="Novo receituário com o que está na coluna &quot;Suplementar&quot; \(o cardápio é salvo antes\)"/);
  });
});
