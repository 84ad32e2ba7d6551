// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { LeaveDialogHost } from './leaveGuard';
import { buttonNamed, click, render } from './testRender';
import { guardedLinkPath, navigateGuarded, registerUnsavedChanges } from './unsavedChanges';

const leaveQuestion = 'Há alterações não salvas nesta tela. Deseja salvar antes de sair?';

function dialogShown(): boolean {
  return document.body.textContent?.includes(leaveQuestion) ?? false;
}

describe('guardedLinkPath', () => {
  const cases: Array<[string, string, Partial<MouseEvent>, string | null]> = [
    ['menu link to another route', '<a id="x" href="#/tutores">Tutores</a>', {}, '/tutores'],
    ['click on an icon inside the link', '<a href="#/agenda?dia=1"><span id="x">ícone</span></a>', {}, '/agenda?dia=1'],
    ['same route', '<a id="x" href="#/pacientes/1">Rex</a>', {}, null],
    ['same route with a query', '<a id="x" href="#/pacientes/1?aba=peso">Peso</a>', {}, null],
    ['opens a new tab', '<a id="x" href="#/tutores" target="_blank">Tutores</a>', {}, null],
    ['download', '<a id="x" href="#/tutores" download>Tutores</a>', {}, null],
    ['outside address', '<a id="x" href="https://example.org/#/tutores">Site</a>', {}, null],
    ['Ctrl-click', '<a id="x" href="#/tutores">Tutores</a>', { ctrlKey: true }, null],
    ['Shift-click', '<a id="x" href="#/tutores">Tutores</a>', { shiftKey: true }, null],
    ['middle button', '<a id="x" href="#/tutores">Tutores</a>', { button: 1 }, null],
    ['already handled', '<a id="x" href="#/tutores">Tutores</a>', { defaultPrevented: true }, null],
    ['not a link', '<button id="x">Salvar</button>', {}, null],
  ];
  it.each(cases)('%s', (_name, html, event, path) => {
    document.body.innerHTML = html;
    const facts = { button: 0, metaKey: false, ctrlKey: false, shiftKey: false, altKey: false, defaultPrevented: false, ...event, target: document.getElementById('x') };
    expect(guardedLinkPath(facts, '/pacientes/1')).toBe(path);
  });
});

describe('leaving a screen with unsaved changes', () => {
  let saves = 0;
  let saveAnswer = true;
  let dirty = true;
  let unregister: () => void = () => {};
  let unmount: () => Promise<void> = async () => {};

  beforeEach(async () => {
    document.body.innerHTML = '';
    window.location.hash = '#/pacientes/1/editar';
    saves = 0;
    saveAnswer = true;
    dirty = true;
    // The screen stays dirty after saving: a second question would show up if the move asked again.
    unregister = registerUnsavedChanges({ isDirty: () => dirty, save: () => (saves++, saveAnswer) });
    ({ unmount } = await render(<LeaveDialogHost />));
  });

  afterEach(async () => {
    unregister();
    await unmount();
  });

  async function leaveWith(choice: string | null): Promise<boolean> {
    let moved: Promise<boolean> = Promise.resolve(false);
    await act(async () => {
      moved = navigateGuarded('/tutores');
    });
    expect(dialogShown()).toBe(true);
    if (choice) await click(buttonNamed(choice));
    else await act(async () => document.querySelector('.pd-backdrop')?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    return moved;
  }

  const cases: Array<[string | null, boolean, boolean, string, number]> = [
    ['Salvar e sair', true, true, '#/tutores', 1],
    ['Salvar e sair', false, false, '#/pacientes/1/editar', 1],
    ['Sair sem salvar', true, true, '#/tutores', 0],
    ['Continuar editando', true, false, '#/pacientes/1/editar', 0],
    [null, true, false, '#/pacientes/1/editar', 0],
  ];
  it.each(cases)('%s (save answers %s) → moved %s', async (choice, answer, moved, hash, saveCount) => {
    saveAnswer = answer;
    expect(await leaveWith(choice)).toBe(moved);
    expect(window.location.hash).toBe(hash);
    expect(saves).toBe(saveCount);
    expect(dialogShown()).toBe(false);
  });

  it('moves without asking when nothing is unsaved', async () => {
    dirty = false;
    let moved = false;
    await act(async () => {
      moved = await navigateGuarded('/tutores');
    });
    expect(moved).toBe(true);
    expect(window.location.hash).toBe('#/tutores');
    expect(dialogShown()).toBe(false);
  });

  it('stops a menu link click and asks', async () => {
    document.body.insertAdjacentHTML('beforeend', '<a id="menu" href="#/alimentos">Alimentos</a>');
    await click(document.getElementById('menu') ?? undefined);
    expect(dialogShown()).toBe(true);
    expect(window.location.hash).toBe('#/pacientes/1/editar');
    await click(buttonNamed('Sair sem salvar'));
    expect(window.location.hash).toBe('#/alimentos');
  });

  it('asks the browser before closing the page', () => {
    const event = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
  });
});
