// @vitest-environment happy-dom
import { act } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../engine';
import { nutrientCatalog } from '../../engine/catalog';
import { click, render } from '../../ui/testRender';
import type { FoodsIndex, RankingRow } from '../foodsData';

const rows: RankingRow[] = [
  { rank: 1, food_id: 'a', name: 'Lambari, congelado, frito', kind: 'alimento', product: false, clinic_id: null, amount_per_100g: 1881 },
  { rank: 2, food_id: 'b', name: 'Carbonato', kind: 'suplemento', product: false, clinic_id: null, amount_per_100g: 4.256 },
];
const asked: unknown[] = [];
vi.mock('../foodsData', () => ({
  foodRanking: async (input: unknown) => {
    asked.push(input);
    return { data: rows, error: null };
  },
}));

const { FoodRankingPanel } = await import('./FoodRankingPanel');

// The panel waits until it is near the view; here it always is.
class NearView {
  constructor(private readonly seen: (entries: Array<{ isIntersecting: boolean }>) => void) {}
  observe() {
    this.seen([{ isIntersecting: true }]);
  }
  disconnect() {}
}

beforeAll(async () => {
  vi.stubGlobal('IntersectionObserver', NearView);
  await loadEngine();
});

describe('the ranking panel embedded in the menu editor', () => {
  it('offers to add each food not yet in the menu, with names as plain text', async () => {
    const added: string[] = [];
    const index: FoodsIndex = { clinicId: 'c', entries: [], byId: new Map(), rows: [] };
    const view = await render(
      <FoodRankingPanel
        clinicId="c"
        index={index}
        catalog={nutrientCatalog()}
        groups={[]}
        tables={['taco']}
        table="todas"
        onTable={() => {}}
        title="Alimentos por nutriente"
        onAdd={(id) => added.push(id)}
        inMenu={new Set(['b'])}
      />,
    );
    await act(async () => {});
    expect(asked[0]).toMatchObject({ nutrient: 'calcio', order: 'mais', type: 'todos', table: 'todas' });
    const lines = [...document.querySelectorAll('.pd-food-ranking-rows li')].map((li) => li.textContent);
    expect(lines[0]).toContain('1.881 mg');
    expect(lines[1]).toContain('4,26 mg');
    expect(lines[1]).toContain('No cardápio');
    expect(document.querySelector('.pd-food-ranking-rows a')).toBeNull();
    // The visible word comes first in the name; the food's name follows for screen readers.
    await click([...document.querySelectorAll('button')].find((button) => button.textContent?.startsWith('Adicionar ')));
    expect(added).toEqual(['a']);
    await view.unmount();
  });
});
