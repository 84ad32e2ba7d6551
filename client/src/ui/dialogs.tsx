// The shared question dialogs: a typed answer (askText) and a confirmation (askConfirm).
// Texts may arrive as Portuguese source or already translated; both show correctly.
import { useEffect, useId, useRef, useState, useSyncExternalStore } from 'react';
import { isDesktopHost } from '../host/bridge';
import { translate } from '../i18n';
import { Button } from './Button';
import { Modal } from './Modal';
import { createRequestSlot, type Pending } from './requestSlot';

export interface AskTextOptions {
  /** Label of the confirming button; "OK" by default. */
  ok?: string;
  /** Numbers are expected: phones show the decimal keyboard. */
  numeric?: boolean;
  /** Shown after the input, e.g. "kg". */
  unit?: string;
  hint?: string;
}

export interface AskConfirmOptions {
  /** Label of the confirming button; "Confirmar" by default. */
  ok?: string;
  /** The action destroys something: the button is drawn as dangerous. */
  danger?: boolean;
}

type DialogRequest =
  | { kind: 'text'; label: string; initial: string; options: AskTextOptions }
  | { kind: 'confirm'; text: string; options: AskConfirmOptions };

// The cancel answer is null for both kinds; askConfirm turns it into false.
const slot = createRequestSlot<DialogRequest, string | null>(null);

/** Resolves to the typed text, or to null when the user cancels. */
export function askText(label: string, initial = '', options: AskTextOptions = {}): Promise<string | null> {
  if (!slot.hostMounted()) {
    return Promise.resolve(typeof window === 'undefined' ? null : window.prompt(translate(label), initial));
  }
  return slot.ask({ kind: 'text', label, initial, options });
}

/** In the desktop program the in-app dialog; elsewhere the browser's own confirmation. */
export async function askConfirm(text: string, options: AskConfirmOptions = {}): Promise<boolean> {
  if (!isDesktopHost() || !slot.hostMounted()) {
    return typeof window !== 'undefined' && window.confirm(translate(text));
  }
  return (await slot.ask({ kind: 'confirm', text, options })) !== null;
}

function TextDialog({ pending }: { pending: Pending<DialogRequest & { kind: 'text' }> }) {
  const { label, initial, options } = pending.request;
  const [value, setValue] = useState(initial);
  const inputRef = useRef<HTMLInputElement>(null);
  const inputId = useId();
  const hintId = useId();
  const cancel = () => slot.answer(pending.id, null);

  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);

  return (
    <Modal onCancel={cancel} labelledBy={`${inputId}-label`}>
      <form
        data-enter="submit"
        onSubmit={(event) => {
          event.preventDefault();
          slot.answer(pending.id, value);
        }}
      >
        <label id={`${inputId}-label`} htmlFor={inputId}>
          {translate(label)}
        </label>
        <div className="pd-dialog-input">
          <input
            ref={inputRef}
            id={inputId}
            value={value}
            onChange={(event) => setValue(event.target.value)}
            inputMode={options.numeric ? 'decimal' : undefined}
            autoComplete="off"
            aria-describedby={options.hint ? hintId : undefined}
          />
          {options.unit ? <span className="pd-dialog-unit">{translate(options.unit)}</span> : null}
        </div>
        {options.hint ? (
          <p id={hintId} className="pd-dialog-hint">
            {translate(options.hint)}
          </p>
        ) : null}
        <div className="pd-dialog-actions">
          <Button onClick={cancel}>{translate('Cancelar')}</Button>
          <Button type="submit" variant="primary">
            {translate(options.ok ?? 'OK')}
          </Button>
        </div>
      </form>
    </Modal>
  );
}

function ConfirmDialog({ pending }: { pending: Pending<DialogRequest & { kind: 'confirm' }> }) {
  const { text, options } = pending.request;
  const messageId = useId();
  const okRef = useRef<HTMLButtonElement>(null);
  const cancel = () => slot.answer(pending.id, null);

  useEffect(() => okRef.current?.focus(), []);

  return (
    <Modal role="alertdialog" onCancel={cancel} describedBy={messageId}>
      <p id={messageId} className="pd-dialog-message">
        {translate(text)}
      </p>
      <div className="pd-dialog-actions">
        <Button onClick={cancel}>{translate('Cancelar')}</Button>
        <Button ref={okRef} variant={options.danger ? 'danger' : 'primary'} onClick={() => slot.answer(pending.id, '')}>
          {translate(options.ok ?? 'Confirmar')}
        </Button>
      </div>
    </Modal>
  );
}

/** Mounted once at the application root. */
export function DialogHost() {
  const pending = useSyncExternalStore(slot.subscribe, slot.current, () => null);
  useEffect(() => slot.mountHost(), []);
  if (!pending) return null;
  const { request } = pending;
  // Keyed by request so a replacing request starts with fresh state.
  if (request.kind === 'text') return <TextDialog key={pending.id} pending={{ id: pending.id, request }} />;
  return <ConfirmDialog key={pending.id} pending={{ id: pending.id, request }} />;
}
