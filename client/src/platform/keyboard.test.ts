// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { blocksBackspace, enterForm, enterTarget, isEditableTarget, moveToNextFieldOnEnter } from './keyboard';

function build(html: string): HTMLElement {
  document.body.innerHTML = html;
  return document.body;
}

function byId(id: string): HTMLElement {
  const element = document.getElementById(id);
  if (!element) throw new Error(`no #${id}`);
  return element;
}

describe('isEditableTarget', () => {
  const cases: Array<[string, boolean]> = [
    ['<input id="x">', true],
    ['<input id="x" type="number">', true],
    ['<input id="x" type="date">', true],
    ['<input id="x" type="search">', true],
    ['<textarea id="x"></textarea>', true],
    ['<div contenteditable="true"><p id="x">texto</p></div>', true],
    ['<div contenteditable="false"><p id="x">texto</p></div>', false],
    ['<input id="x" readonly>', false],
    ['<input id="x" disabled>', false],
    ['<textarea id="x" readonly></textarea>', false],
    ['<input id="x" type="checkbox">', false],
    ['<input id="x" type="radio">', false],
    ['<input id="x" type="button">', false],
    ['<input id="x" type="file">', false],
    ['<input id="x" type="range">', false],
    ['<input id="x" type="color">', false],
    ['<input id="x" type="image">', false],
    ['<button id="x">OK</button>', false],
    ['<select id="x"><option>a</option></select>', false],
    ['<a id="x" href="#/pacientes">Pacientes</a>', false],
  ];
  it.each(cases)('%s → %s', (html, editable) => {
    build(html);
    expect(isEditableTarget(byId('x'))).toBe(editable);
  });
});

describe('blocksBackspace', () => {
  const cases: Array<[string, string, Partial<KeyboardEvent>, boolean]> = [
    ['Backspace on a checkbox', '<input id="x" type="checkbox">', { key: 'Backspace' }, true],
    ['Delete on the page body', '<p id="x">texto</p>', { key: 'Delete' }, true],
    ['Backspace in a text input', '<input id="x">', { key: 'Backspace' }, false],
    ['Backspace with Alt', '<input id="x" type="checkbox">', { key: 'Backspace', altKey: true }, false],
    ['Backspace with Ctrl', '<p id="x">texto</p>', { key: 'Backspace', ctrlKey: true }, false],
    ['another key', '<input id="x" type="checkbox">', { key: 'a' }, false],
  ];
  it.each(cases)('%s', (_name, html, keys, blocked) => {
    build(html);
    const event = { key: '', metaKey: false, ctrlKey: false, altKey: false, ...keys, target: byId('x') };
    expect(blocksBackspace(event)).toBe(blocked);
  });
});

describe('Enter moves to the next field', () => {
  const cases: Array<[string, string, string | null]> = [
    ['next text input', '<form><input id="from"><input id="to"></form>', 'to'],
    ['from a select', '<form><select id="from"><option>a</option></select><textarea id="to"></textarea></form>', 'to'],
    ['skips disabled and hidden fields', '<form><input id="from"><input disabled><input type="hidden"><div hidden><input></div><input style="display:none"><select id="to"></select></form>', 'to'],
    ['skips unfocusable fields', '<form><input id="from"><input tabindex="-1"><input id="to"></form>', 'to'],
    ['skips submit buttons while fields remain', '<form><input id="from"><button>Salvar</button><input id="to"></form>', 'to'],
    ['plain buttons are stops', '<form><input id="from"><button type="button" id="to">Buscar</button><input></form>', 'to'],
    ['skips buttons under data-enter-skip', '<form><input id="from"><span data-enter-skip><button type="button">?</button></span><input id="to"></form>', 'to'],
    ['last field goes to the submit button after it', '<form><button>Antes</button><input id="from"><button type="button" disabled>x</button><input type="submit" id="to"></form>', 'to'],
    ['only a submit button before the field', '<form><button>Salvar</button><input id="from"></form>', null],
    ['checkbox after the field is a stop', '<form><input id="from"><input type="checkbox" id="to"></form>', 'to'],
  ];
  it.each(cases)('%s', (_name, html, expected) => {
    build(html);
    const from = byId('from');
    const form = enterForm(from);
    expect(form).not.toBeNull();
    expect(enterTarget(from, form as HTMLFormElement)?.id ?? null).toBe(expected);
  });

  const untouched: Array<[string, string]> = [
    ['form that submits on Enter', '<form data-enter="submit"><input id="from"><input></form>'],
    ['text area keeps its new lines', '<form><textarea id="from"></textarea><input></form>'],
    ['field outside a form', '<div><input id="from"><input></div>'],
    ['checkbox', '<form><input type="checkbox" id="from"><input></form>'],
    ['button', '<form><button type="button" id="from">x</button><input></form>'],
  ];
  it.each(untouched)('leaves Enter alone: %s', (_name, html) => {
    build(html);
    expect(enterForm(byId('from'))).toBeNull();
  });
});

describe('moveToNextFieldOnEnter on a real key press', () => {
  const cases: Array<[string, KeyboardEventInit, string, boolean]> = [
    ['plain Enter moves on', { key: 'Enter' }, 'to', true],
    ['Shift+Enter does nothing', { key: 'Enter', shiftKey: true }, 'from', false],
    ['Enter while composing text does nothing', { key: 'Enter', isComposing: true }, 'from', false],
  ];
  it.each(cases)('%s', (_name, init, focused, prevented) => {
    build('<form><input id="from"><input id="to"><button>Salvar</button></form>');
    byId('from').focus();
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    document.addEventListener('keydown', moveToNextFieldOnEnter);
    try {
      byId('from').dispatchEvent(event);
    } finally {
      document.removeEventListener('keydown', moveToNextFieldOnEnter);
    }
    expect(document.activeElement?.id).toBe(focused);
    expect(event.defaultPrevented).toBe(prevented);
  });
});
