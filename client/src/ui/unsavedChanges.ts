// The registry of screens with unsaved changes and the decision to leave them.
// Kept apart from the React parts so the rules can be driven without rendering.
import { translate } from '../i18n';
import { currentRoute, navigate } from '../routing/router';
import { createRequestSlot } from './requestSlot';

export interface UnsavedChangesRegistration {
  isDirty: () => boolean;
  /** Saves; answers whether leaving may proceed now. */
  save: () => Promise<boolean> | boolean;
}

const registrations = new Set<UnsavedChangesRegistration>();

export function registerUnsavedChanges(registration: UnsavedChangesRegistration): () => void {
  registrations.add(registration);
  return () => {
    registrations.delete(registration);
  };
}

export function hasUnsavedChanges(): boolean {
  for (const registration of registrations) if (registration.isDirty()) return true;
  return false;
}

/** Saves every dirty screen in turn; false as soon as one does not let the user leave. */
export async function saveAll(): Promise<boolean> {
  for (const registration of Array.from(registrations)) {
    if (!registration.isDirty()) continue;
    try {
      if (!(await registration.save())) return false;
    } catch {
      // The screen shows its own failure; the user stays with the changes.
      return false;
    }
  }
  return true;
}

export type LeaveAnswer = 'stay' | 'go';

/** The leave dialog's slot; a replaced question counts as "stay". */
export const leaveQuestions = createRequestSlot<null, LeaveAnswer>('stay');

/** Asks (only when something is unsaved) whether the user may leave the current screen. */
export async function confirmLeave(): Promise<boolean> {
  if (!hasUnsavedChanges()) return true;
  if (!leaveQuestions.hostMounted()) {
    return typeof window !== 'undefined' && window.confirm(translate('Há alterações não salvas nesta tela. Sair sem salvar?'));
  }
  return (await leaveQuestions.ask(null)) === 'go';
}

/** The route part of a path that may carry a query ("/pacientes?busca=x" → "/pacientes"). */
export function routeOf(path: string): string {
  return path.split('?')[0] ?? path;
}

/**
 * Navigation from code: asks the leave question first when the target is another route.
 * After "Salvar e sair" the save has already answered, so the move itself asks nothing more.
 */
export async function navigateGuarded(path: string, options: { replace?: boolean } = {}): Promise<boolean> {
  if (routeOf(path) !== currentRoute() && !(await confirmLeave())) return false;
  navigate(path, options);
  return true;
}

type ClickFacts = Pick<MouseEvent, 'button' | 'metaKey' | 'ctrlKey' | 'shiftKey' | 'altKey' | 'defaultPrevented' | 'target'>;

/**
 * The path of an in-page link that a plain click would move to, when that is another route;
 * null for clicks the guard leaves alone (modified clicks, new windows, downloads, same route).
 */
export function guardedLinkPath(event: ClickFacts, route: string): string | null {
  if (event.defaultPrevented || event.button !== 0) return null;
  if (event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return null;
  const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
  if (!link || link.hasAttribute('download')) return null;
  const target = (link.getAttribute('target') ?? '').trim().toLowerCase();
  if (target !== '' && target !== '_self') return null;
  const href = link.getAttribute('href') ?? '';
  if (!href.startsWith('#/')) return null;
  const path = href.slice(1);
  return routeOf(path) === route ? null : path;
}
