// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { Field } from './Field';
import { helpTips } from './helpTips';
import { click, render } from './testRender';

describe('Field', () => {
  let unmount: () => Promise<void> = async () => {};
  afterEach(() => unmount());

  const helps: Array<[string, string, string | null | undefined, string | null]> = [
    ['built-in tip', 'Peso atual (kg)', undefined, helpTips.get('Peso atual (kg)') ?? ''],
    ['no tip for the label', 'Nome', undefined, null],
    ['tip turned off by the caller', 'Peso atual (kg)', null, null],
    ['tip given by the caller', 'Nome', 'Como aparece nas impressões.', 'Como aparece nas impressões.'],
  ];
  it.each(helps)('%s', async (_name, label, help, tip) => {
    ({ unmount } = await render(
      <Field label={label} help={help}>
        <input />
      </Field>,
    ));
    const button = document.querySelector('button[aria-label="Ajuda"]') ?? undefined;
    expect(button !== undefined).toBe(tip !== null);
    if (tip === null) return;
    expect(document.body.textContent).not.toContain(tip);
    await click(button);
    expect(document.querySelector('[role="note"]')?.textContent).toBe(tip);
  });

  const notes: Array<[string, string | undefined, string | undefined, string | null, boolean]> = [
    ['error wins over the hint', 'Informe o peso.', 'Em kg.', 'Informe o peso.', true],
    ['hint alone', undefined, 'Em kg.', 'Em kg.', false],
    ['neither', undefined, undefined, null, false],
  ];
  it.each(notes)('%s', async (_name, error, hint, shown, invalid) => {
    ({ unmount } = await render(
      <Field label="Peso" error={error} hint={hint}>
        <input />
      </Field>,
    ));
    const input = document.querySelector('input') as HTMLInputElement;
    const label = document.querySelector('label') as HTMLLabelElement;
    expect(label.htmlFor).toBe(input.id);
    expect(input.getAttribute('aria-invalid') === 'true').toBe(invalid);
    const describedBy = input.getAttribute('aria-describedby');
    expect(describedBy ? document.getElementById(describedBy)?.textContent : null).toBe(shown);
  });
});
