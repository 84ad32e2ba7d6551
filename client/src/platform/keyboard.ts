// Keyboard conventions of every screen: Backspace never navigates back, and Enter in a
// form field moves to the next field instead of submitting half-filled forms.

const nonTextInputTypes = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'file', 'image', 'range', 'color', 'hidden']);

function inputType(element: Element): string {
  return (element.getAttribute('type') ?? 'text').trim().toLowerCase();
}

function isInput(element: Element): element is HTMLInputElement {
  return element.tagName === 'INPUT';
}

/** An input that takes typed text (text, number, date, e-mail…), read-only or not. */
export function isTextLikeInput(element: Element): element is HTMLInputElement {
  return isInput(element) && !nonTextInputTypes.has(inputType(element));
}

function isContentEditable(element: Element): boolean {
  if ((element as HTMLElement).isContentEditable === true) return true;
  const host = element.closest('[contenteditable]');
  return host !== null && host.getAttribute('contenteditable')?.toLowerCase() !== 'false';
}

/** Where Backspace and Delete edit text; anywhere else they must do nothing. */
export function isEditableTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (isContentEditable(target)) return true;
  if (target.tagName === 'TEXTAREA' || isTextLikeInput(target)) {
    const field = target as HTMLInputElement | HTMLTextAreaElement;
    return !field.readOnly && !field.disabled;
  }
  return false;
}

type KeyFacts = Pick<KeyboardEvent, 'key' | 'metaKey' | 'ctrlKey' | 'altKey' | 'target'>;

export function blocksBackspace(event: KeyFacts): boolean {
  if (event.key !== 'Backspace' && event.key !== 'Delete') return false;
  if (event.metaKey || event.ctrlKey || event.altKey) return false;
  return !isEditableTarget(event.target);
}

function isSubmitButton(element: Element): boolean {
  if (element.tagName === 'BUTTON') return inputType(element) === 'submit' || !element.hasAttribute('type') || inputType(element) === '';
  return isInput(element) && (inputType(element) === 'submit' || inputType(element) === 'image');
}

function isButton(element: Element): boolean {
  if (element.tagName === 'BUTTON') return true;
  return isInput(element) && ['button', 'submit', 'reset', 'image'].includes(inputType(element));
}

function isShown(element: HTMLElement): boolean {
  if (element.closest('[hidden], [inert]')) return false;
  if (isInput(element) && inputType(element) === 'hidden') return false;
  if (typeof element.checkVisibility === 'function') return element.checkVisibility({ checkVisibilityCSS: true, visibilityProperty: true });
  return element.getClientRects().length > 0;
}

function canTakeFocus(element: HTMLElement): boolean {
  const disabled = (element as HTMLInputElement).disabled === true || element.closest('fieldset[disabled]') !== null;
  return !disabled && element.tabIndex >= 0 && isShown(element);
}

/** The form an Enter press in this target moves through, or null when Enter keeps its usual meaning. */
export function enterForm(target: EventTarget | null): HTMLFormElement | null {
  if (!(target instanceof Element)) return null;
  if (!isTextLikeInput(target) && target.tagName !== 'SELECT') return null;
  const form = (target as HTMLInputElement | HTMLSelectElement).form;
  if (!form || form.getAttribute('data-enter') === 'submit') return null;
  return form;
}

/**
 * The control Enter moves to from `field`: the next usable input, select, text area or plain
 * button of the form (submit buttons and buttons under `data-enter-skip` are passed over);
 * when none is left, the first submit button after the field.
 */
export function enterTarget(field: Element, form: HTMLFormElement): HTMLElement | null {
  const controls = Array.from(form.querySelectorAll<HTMLElement>('input, select, textarea, button'));
  const after = controls.slice(controls.findIndex((control) => control === field) + 1).filter(canTakeFocus);
  const next = after.find((control) => {
    if (isSubmitButton(control)) return false;
    return !(isButton(control) && control.closest('[data-enter-skip]'));
  });
  return next ?? after.find((control) => isSubmitButton(control)) ?? null;
}

export function blockBackspaceNavigation(event: KeyboardEvent): void {
  if (blocksBackspace(event)) event.preventDefault();
}

export function moveToNextFieldOnEnter(event: KeyboardEvent): void {
  if (event.key !== 'Enter' || event.shiftKey || event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.isComposing || event.keyCode === 229 || event.defaultPrevented) return;
  const form = enterForm(event.target);
  if (!form) return;
  event.preventDefault();
  enterTarget(event.target as Element, form)?.focus();
}
