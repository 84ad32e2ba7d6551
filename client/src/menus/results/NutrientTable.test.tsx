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
  // Plan mode may try percentages (not stored) but never selects rows or adjusts a single food.
  test.each([
    ['menu', true, 'Nutrientes da dieta', 'Cardápio', true, true, 'cardápio'],
    ['plan', true, 'Nutrientes do plano', 'Plano', true, false, 'plano'],
    ['plan', false, 'Nutrientes do plano', 'Plano', false, false, 'plano'],
  ] as const)('%s mode (typing %s): title, column and what can be edited', (mode, typing, title, column, typed, selects, saved) => {
    const html = renderToStaticMarkup(<NutrientTable {...props(mode)} {...(typing ? { onPctsChange: () => {} } : {})} />);
    expect(html).toContain(`>${title}<`);
    expect(html).toContain(`<th scope="col">${column}</th>`);
    expect(html).toContain('FEDIAF · por dia (600 kcal)');
    expect(html).toContain('falta 5,25 mg');
    expect(html).toContain('12,3');
    expect(html.includes('aria-label="% de Zinco"')).toBe(typed);
    expect(html.includes('aria-label="Dose de Zinco"')).toBe(typed);
    expect(html.includes('aria-label="Selecionar Zinco"')).toBe(selects);
    // Something to supplement: "Receituário" is offered in both, saving what it comes from first.
    expect(html).toContain(`title="Novo receituário com o que está na coluna &quot;Suplementar&quot; (o ${saved} é salvo antes)"`);
  });

  test('the obesity reference column and a used supplement in the menu column', () => {
    const html = renderToStaticMarkup(<NutrientTable {...props('menu')} reference={{ label: 'Mín. fator 95', perDay: { zinco: 14 } }} />);
    expect(html).toContain('<th scope="col">Mín. fator 95</th>');
    expect(html).toContain('<td class="pd-results-reference">14</td>');
    // 5 mg against a reference minimum of 14: marked.
    expect(html).toMatch(/<td class="pd-results-below"[^>]*>5 \+ 7 supl\.</);
  });
});
