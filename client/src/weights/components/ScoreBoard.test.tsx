// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../../engine';
import { click, render } from '../../ui/testRender';
import { ScoreBoard } from './ScoreBoard';

beforeAll(() => loadEngine());

describe('the score board', () => {
  let unmount: () => Promise<void> = async () => {};
  afterEach(() => unmount());

  it('shows the engine’s change per score and reports the chosen card', async () => {
    const chosen: number[] = [];
    ({ unmount } = await render(<ScoreBoard species="gato" score={6} onChoose={(score) => chosen.push(score)} />));
    await act(async () => {});
    const cards = Array.from(document.querySelectorAll<HTMLButtonElement>('[role=radio]'));
    expect(cards.map((card) => card.querySelector('.pd-score-number')?.textContent)).toEqual(['1', '2', '3', '4', '5', '6', '7', '8', '9']);
    expect(cards.map((card) => card.getAttribute('aria-checked'))).toEqual(['false', 'false', 'false', 'false', 'false', 'true', 'false', 'false', 'false']);
    expect(cards[4]!.querySelector('.pd-score-percent')?.textContent).toBe('');
    expect(cards[6]!.querySelector('.pd-score-percent')?.textContent).toMatch(/^−\d+(,\d)?%$/);
    expect(cards[0]!.querySelector('img')?.getAttribute('src')).toBe('avaliacao/gato-ecc-1.svg');
    expect(cards[4]!.textContent).toContain('Bem proporcionado.');
    await click(cards[7]);
    expect(chosen).toEqual([8]);
  });
});
