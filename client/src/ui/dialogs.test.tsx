// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { askText, DialogHost } from './dialogs';
import { buttonNamed, click, render } from './testRender';

describe('askText', () => {
  let unmount: () => Promise<void> = async () => {};
  beforeEach(async () => {
    document.body.innerHTML = '';
    ({ unmount } = await render(<DialogHost />));
  });
  afterEach(() => unmount());

  // Wrapped: an async function would wait for the answer itself.
  async function open(): Promise<{ answer: Promise<string | null> }> {
    let answer: Promise<string | null> = Promise.resolve(null);
    await act(async () => {
      answer = askText('Peso atual', '12,5', { numeric: true, unit: 'kg', hint: 'Use vírgula.', ok: 'Registrar' });
    });
    return { answer };
  }

  it('shows the label, the selected initial text, the unit and the hint', async () => {
    await open();
    const input = document.querySelector('input') as HTMLInputElement;
    expect(document.querySelector('label')?.textContent).toBe('Peso atual');
    expect(input.value).toBe('12,5');
    expect(document.activeElement).toBe(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 4]);
    expect(input.inputMode).toBe('decimal');
    expect(document.body.textContent).toContain('kg');
    expect(document.body.textContent).toContain('Use vírgula.');
    await click(buttonNamed('Cancelar'));
  });

  const answers: Array<[string, (input: HTMLInputElement) => Promise<void>, string | null]> = [
    ['the OK button answers the typed text', () => click(buttonNamed('Registrar')), '12,5'],
    ['Cancelar answers nothing', () => click(buttonNamed('Cancelar')), null],
    [
      'Escape answers nothing',
      (input) => act(async () => void input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))),
      null,
    ],
    [
      'a click on the backdrop answers nothing',
      async () => {
        const backdrop = document.querySelector('.pd-backdrop') ?? undefined;
        await act(async () => void backdrop?.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
        await click(backdrop);
      },
      null,
    ],
  ];
  it.each(answers)('%s', async (_name, act_, expected) => {
    const { answer } = await open();
    await act_(document.querySelector('input') as HTMLInputElement);
    await expect(answer).resolves.toBe(expected);
    expect(document.querySelector('.pd-backdrop')).toBeNull();
  });
});
