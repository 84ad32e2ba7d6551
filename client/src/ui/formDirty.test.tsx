// @vitest-environment happy-dom
import { act, useRef, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { hasUnsavedChanges, useFormDirty, type FormDirty } from './leaveGuard';
import { render } from './testRender';

let helper: FormDirty | undefined;
let submits = 0;

function PatientForm({ loaded }: { loaded: boolean }) {
  const formRef = useRef<HTMLFormElement>(null);
  const [name, setName] = useState(loaded ? 'Rex' : '');
  helper = useFormDirty(formRef, loaded);
  return (
    <form
      ref={formRef}
      onSubmit={(event) => {
        event.preventDefault();
        submits += 1;
      }}
    >
      <input name="nome" value={name} onChange={(event) => setName(event.target.value)} />
    </form>
  );
}

async function type(text: string): Promise<void> {
  const input = document.querySelector('input') as HTMLInputElement;
  // As typing does: React's value tracker must not see the change before the event.
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  await act(async () => {
    setValue?.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

describe('useFormDirty', () => {
  let unmount: () => Promise<void> = async () => {};
  afterEach(() => unmount());

  it('is dirty while the values differ from the loaded ones, until marked clean', async () => {
    ({ unmount } = await render(<PatientForm loaded />));
    expect([helper?.dirty, hasUnsavedChanges()]).toEqual([false, false]);
    await type('Rex II');
    expect([helper?.dirty, hasUnsavedChanges()]).toEqual([true, true]);
    await type('Rex');
    expect([helper?.dirty, hasUnsavedChanges()]).toEqual([false, false]);
    await type('Thor');
    await act(async () => helper?.markClean());
    expect([helper?.dirty, hasUnsavedChanges()]).toEqual([false, false]);
  });

  it('takes no snapshot before loading', async () => {
    ({ unmount } = await render(<PatientForm loaded={false} />));
    await type('Rex');
    expect(hasUnsavedChanges()).toBe(false);
  });

  it('saving submits the form and lets the form move on by itself', async () => {
    ({ unmount } = await render(<PatientForm loaded />));
    submits = 0;
    let answer: boolean | undefined;
    await act(async () => {
      answer = helper?.save();
    });
    expect([answer, submits]).toEqual([false, 1]);
  });

  it('unregisters when the screen goes away', async () => {
    ({ unmount } = await render(<PatientForm loaded />));
    await type('Rex II');
    await unmount();
    unmount = async () => {};
    expect(hasUnsavedChanges()).toBe(false);
  });
});
