// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { formSnapshot } from './formSnapshot';

const formHtml = `<form>
  <input name="nome" value="Rex">
  <input name="castrado" type="checkbox">
  <input name="sexo" type="radio" value="m" checked><input name="sexo" type="radio" value="f">
  <select name="especie"><option value="cao" selected>Cão</option><option value="gato">Gato</option></select>
  <textarea name="notas">calmo</textarea>
  <button type="submit">Salvar</button>
</form>`;

function form(): HTMLFormElement {
  document.body.innerHTML = formHtml;
  return document.querySelector('form') as HTMLFormElement;
}

function field<T extends Element>(selector: string): T {
  return document.querySelector(selector) as T;
}

describe('formSnapshot', () => {
  const changes: Array<[string, () => void, boolean]> = [
    ['text typed', () => (field<HTMLInputElement>('[name=nome]').value = 'Rex II'), true],
    ['text typed back to the original', () => (field<HTMLInputElement>('[name=nome]').value = 'Rex'), false],
    ['check box ticked', () => (field<HTMLInputElement>('[name=castrado]').checked = true), true],
    ['other radio chosen', () => (field<HTMLInputElement>('[name=sexo][value=f]').checked = true), true],
    ['select changed', () => (field<HTMLSelectElement>('[name=especie]').value = 'gato'), true],
    ['text area changed', () => (field<HTMLTextAreaElement>('[name=notas]').value = 'agitado'), true],
    ['field added', () => document.querySelector('form')?.insertAdjacentHTML('beforeend', '<input name="peso">'), true],
    ['submit button relabelled', () => (field<HTMLButtonElement>('button').textContent = 'Salvando…'), false],
  ];
  it.each(changes)('%s → dirty %s', (_name, change, differs) => {
    const before = formSnapshot(form());
    change();
    expect(formSnapshot(document.querySelector('form') as HTMLFormElement) !== before).toBe(differs);
  });
});
