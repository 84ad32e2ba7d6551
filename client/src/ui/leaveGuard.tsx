// The unsaved-changes guard: screens with forms register here; leaving them (links, code,
// closing the page) asks first.
import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState, useSyncExternalStore, type RefObject } from 'react';
import { translate } from '../i18n';
import { currentRoute } from '../routing/router';
import { Button } from './Button';
import { formSnapshot } from './formSnapshot';
import { Modal } from './Modal';
import {
  guardedLinkPath,
  hasUnsavedChanges,
  leaveQuestions,
  navigateGuarded,
  registerUnsavedChanges,
  saveAll,
} from './unsavedChanges';

export { confirmLeave, hasUnsavedChanges, navigateGuarded, registerUnsavedChanges } from './unsavedChanges';

export interface UnsavedChanges {
  dirty: boolean;
  /** Saves; answers whether leaving may proceed (false when the screen moves on by itself). */
  save: () => Promise<boolean> | boolean;
}

/** Registers the screen while it is mounted; `dirty` and `save` are read at the moment of leaving. */
export function useUnsavedChanges({ dirty, save }: UnsavedChanges): void {
  const latest = useRef({ dirty, save });
  useLayoutEffect(() => {
    latest.current = { dirty, save };
  });
  useEffect(() => registerUnsavedChanges({ isDirty: () => latest.current.dirty, save: () => latest.current.save() }), []);
}

export interface FormDirty {
  dirty: boolean;
  /** Submits the form and answers false: the form's own success path moves on. */
  save: () => boolean;
  /** Takes the current values as saved (call after a successful save before moving on). */
  markClean: () => void;
}

/**
 * The common form helper: the form is dirty while its values differ from the first snapshot
 * taken once `loaded` is true. Registers itself with the guard.
 */
export function useFormDirty(formRef: RefObject<HTMLFormElement | null>, loaded = true): FormDirty {
  const baseline = useRef<string | null>(null);
  const [dirty, setDirty] = useState(false);

  const isDirty = useCallback(() => {
    const form = formRef.current;
    return form !== null && baseline.current !== null && formSnapshot(form) !== baseline.current;
  }, [formRef]);

  useEffect(() => {
    if (!loaded) {
      baseline.current = null;
      return;
    }
    if (baseline.current === null && formRef.current) baseline.current = formSnapshot(formRef.current);
  }, [loaded, formRef]);

  // Typing fires input/change; values set by the screen itself are seen after each render.
  useEffect(() => {
    const form = formRef.current;
    if (!form) return;
    const update = () => setDirty(isDirty());
    form.addEventListener('input', update);
    form.addEventListener('change', update);
    return () => {
      form.removeEventListener('input', update);
      form.removeEventListener('change', update);
    };
  }, [formRef, isDirty]);
  useEffect(() => setDirty(isDirty()));

  const save = useCallback(() => {
    formRef.current?.requestSubmit();
    return false;
  }, [formRef]);

  const markClean = useCallback(() => {
    if (formRef.current) baseline.current = formSnapshot(formRef.current);
    setDirty(false);
  }, [formRef]);

  useEffect(() => registerUnsavedChanges({ isDirty, save }), [isDirty, save]);

  return { dirty, save, markClean };
}

function LeaveDialog({ id }: { id: number }) {
  const [saving, setSaving] = useState(false);
  const saveRef = useRef<HTMLButtonElement>(null);
  const messageId = useId();
  const stay = () => {
    if (!saving) leaveQuestions.answer(id, 'stay');
  };

  useEffect(() => saveRef.current?.focus(), []);

  const saveAndLeave = async () => {
    setSaving(true);
    const mayLeave = await saveAll();
    setSaving(false);
    leaveQuestions.answer(id, mayLeave ? 'go' : 'stay');
  };

  return (
    <Modal role="alertdialog" onCancel={stay} describedBy={messageId}>
      <p id={messageId} className="pd-dialog-message">
        {translate('Há alterações não salvas nesta tela. Deseja salvar antes de sair?')}
      </p>
      <div className="pd-dialog-actions">
        <Button onClick={stay} disabled={saving}>
          {translate('Continuar editando')}
        </Button>
        <Button variant="danger" onClick={() => leaveQuestions.answer(id, 'go')} disabled={saving}>
          {translate('Sair sem salvar')}
        </Button>
        <Button ref={saveRef} variant="primary" busy={saving} onClick={() => void saveAndLeave()}>
          {translate(saving ? 'Salvando…' : 'Salvar e sair')}
        </Button>
      </div>
    </Modal>
  );
}

function onLinkClick(event: MouseEvent): void {
  if (!hasUnsavedChanges()) return;
  const path = guardedLinkPath(event, currentRoute());
  if (path === null) return;
  event.preventDefault();
  event.stopPropagation();
  void navigateGuarded(path);
}

function onBeforeUnload(event: BeforeUnloadEvent): void {
  if (!hasUnsavedChanges()) return;
  event.preventDefault();
  // Older engines ask only when a return value is set.
  event.returnValue = '';
}

/** Mounted once at the application root: the leave dialog, link interception and the close warning. */
export function LeaveDialogHost() {
  const pending = useSyncExternalStore(leaveQuestions.subscribe, leaveQuestions.current, () => null);

  useEffect(() => {
    const unmount = leaveQuestions.mountHost();
    document.addEventListener('click', onLinkClick, true);
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => {
      unmount();
      document.removeEventListener('click', onLinkClick, true);
      window.removeEventListener('beforeunload', onBeforeUnload);
    };
  }, []);

  return pending ? <LeaveDialog key={pending.id} id={pending.id} /> : null;
}
