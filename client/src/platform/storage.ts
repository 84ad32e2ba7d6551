// Per-computer preferences in local storage. Storage can be missing or refuse access
// (private windows, blocked cookies): reads then answer null and writes are skipped.

export function readLocal(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Stores the value; null removes the key. */
export function writeLocal(key: string, value: string | null): void {
  try {
    const storage = globalThis.localStorage;
    if (!storage) return;
    if (value === null) storage.removeItem(key);
    else storage.setItem(key, value);
  } catch {
    // A preference that cannot be kept is simply not kept.
  }
}

/** The same for the browser's per-window storage (a choice kept for this window only). */
export function readSession(key: string): string | null {
  try {
    return globalThis.sessionStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeSession(key: string, value: string | null): void {
  try {
    const storage = globalThis.sessionStorage;
    if (!storage) return;
    if (value === null) storage.removeItem(key);
    else storage.setItem(key, value);
  } catch {
    // Not kept: the window starts from the default next time.
  }
}
