// When the queue is sent by itself: every 30 seconds while changes wait, and shortly after the connection returns.
// A pause the server asked for (Retry-After) is kept by the replay itself, so these and the button all respect it.
import { offlineState } from './offlineState';

export const retryIntervalMs = 30_000;
export const reconnectDelayMs = 300;

export interface ReplayTriggers {
  /** The connection came back: replay a moment later (the network may still be settling). */
  connectionBack(): void;
  stop(): void;
}

export function startTriggers(replay: () => Promise<void>): ReplayTriggers {
  const run = () => void replay().catch(() => undefined);
  const interval = setInterval(() => {
    if (offlineState().pending > 0) run();
  }, retryIntervalMs);
  let soon: ReturnType<typeof setTimeout> | null = null;
  const connectionBack = () => {
    if (soon !== null) clearTimeout(soon);
    soon = setTimeout(() => {
      soon = null;
      run();
    }, reconnectDelayMs);
  };
  const target = typeof window === 'undefined' ? null : window;
  target?.addEventListener('online', connectionBack);
  return {
    connectionBack,
    stop() {
      clearInterval(interval);
      if (soon !== null) clearTimeout(soon);
      target?.removeEventListener('online', connectionBack);
    },
  };
}
