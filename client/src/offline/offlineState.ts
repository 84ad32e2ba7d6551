// What the banner shows: offline or not, how many changes wait, whether they are being sent, notices.
import type { PlaceholderValues } from '../i18n';

export interface OfflineNotice {
  /** The Portuguese message (translated where it is shown). */
  key: string;
  values?: PlaceholderValues;
}

export interface OfflineState {
  offline: boolean;
  pending: number;
  syncing: boolean;
  notices: readonly OfflineNotice[];
  /** The server asked for a pause (Retry-After): no replay starts before this time, milliseconds. */
  retryAt: number | null;
}

const initial: OfflineState = { offline: false, pending: 0, syncing: false, notices: [], retryAt: null };

let current = initial;
const listeners = new Set<() => void>();

export function offlineState(): OfflineState {
  return current;
}

/** Calls `listener` after every change; returns the unsubscribe function. */
export function subscribeOfflineState(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function updateOfflineState(change: Partial<OfflineState>): void {
  const next = { ...current, ...change };
  const same = (Object.keys(next) as Array<keyof OfflineState>).every((field) => next[field] === current[field]);
  if (same) return;
  current = next;
  for (const listener of [...listeners]) listener();
}

export function clearNotices(): void {
  updateOfflineState({ notices: [] });
}

/** Back to the start (tests, and a page that starts over). */
export function resetOfflineState(): void {
  current = initial;
  for (const listener of [...listeners]) listener();
}
