// Hash routing: the route lives in the URL fragment ("#/pacientes"), so a reload or a link
// opened from the desktop program always lands on the same screen.
import { useSyncExternalStore } from 'react';

/** The current route path, without the "#" and without a query part. */
export function currentRoute(): string {
  if (typeof window === 'undefined') return '/';
  const fragment = window.location.hash.replace(/^#/, '');
  const path = fragment.split('?')[0] ?? '';
  return path.startsWith('/') ? path : '/';
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener('hashchange', onChange);
  return () => window.removeEventListener('hashchange', onChange);
}

export function useRoute(): string {
  return useSyncExternalStore(subscribe, currentRoute, () => '/');
}

/** Moves to a route without asking anything; screens with forms go through the leave guard. */
export function navigate(path: string, options: { replace?: boolean } = {}): void {
  const target = `#${path}`;
  if (options.replace) {
    window.history.replaceState(window.history.state, '', target);
    window.dispatchEvent(new HashChangeEvent('hashchange'));
    return;
  }
  if (window.location.hash !== target) window.location.hash = target;
}
