// @vitest-environment happy-dom
import { act, useState } from 'react';
import { afterEach, describe, expect, test } from 'vitest';
import { Button } from '../Button';
import { render } from '../testRender';
import { useSubmit } from './useSubmit';

let sends: { name: string; finish(failure?: unknown): Promise<void> }[] = [];

function PetForm() {
  const [name, setName] = useState('');
  const form = useSubmit(
    () =>
      new Promise<void>((resolve, reject) => {
        sends.push({ name, finish: (failure) => act(async () => (failure === undefined ? resolve() : reject(failure))) });
      }),
    { check: () => (name.trim() ? null : 'Preencha o nome.') },
  );
  return (
    <form onSubmit={form.onSubmit}>
      <input value={name} onChange={(event) => setName(event.target.value)} />
      {form.errorAlert}
      <Button type="submit" busy={form.busy}>
        Salvar
      </Button>
    </form>
  );
}

async function type(text: string) {
  const input = document.querySelector('input')!;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  await act(async () => {
    setValue?.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const send = () => act(async () => void document.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true })));

const page = () => ({
  input: document.querySelector('input')!.value,
  alert: document.querySelector('[role="alert"]')?.textContent ?? null,
  busy: document.querySelector('button')!.disabled,
  sent: sends.map((sent) => sent.name),
});

describe('useSubmit', () => {
  let unmount: () => Promise<void> = async () => {};
  afterEach(async () => {
    await unmount();
    sends = [];
  });

  test.each([
    {
      name: 'a failure shows its text beside the form and keeps what the user typed',
      steps: async () => {
        await type('Rex');
        await send();
        await sends[0]!.finish({ message: 'Failed to fetch' });
      },
      expected: { input: 'Rex', alert: 'Sem conexão com o servidor. Verifique a internet.', busy: false, sent: ['Rex'] },
    },
    {
      name: 'while busy a second send is refused',
      steps: async () => {
        await type('Rex');
        await send();
        await send();
      },
      expected: { input: 'Rex', alert: null, busy: true, sent: ['Rex'] },
    },
    {
      name: 'after the answer the form may be sent again, and the old error goes',
      steps: async () => {
        await type('Rex');
        await send();
        await sends[0]!.finish(new Error('quebrou'));
        await type('Rex II');
        await send();
      },
      expected: { input: 'Rex II', alert: null, busy: true, sent: ['Rex', 'Rex II'] },
    },
    {
      name: "the form's own check stops the sending with its message",
      steps: async () => {
        await type('  ');
        await send();
      },
      expected: { input: '  ', alert: 'Preencha o nome.', busy: false, sent: [] },
    },
  ])('$name', async ({ steps, expected }) => {
    ({ unmount } = await render(<PetForm />));
    await steps();
    expect(page()).toEqual(expected);
  });
});
