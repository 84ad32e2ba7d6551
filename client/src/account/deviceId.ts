// This computer's id for the browser version: "w-" and 32 hexadecimal digits, made once and kept.
import { readLocal, writeLocal } from '../platform/storage';

export const deviceStorageKey = 'pd-aparelho-web';
export const deviceConfirmedKey = 'pd-aparelho-web-ok';

// When storage is unavailable the id lives for this page load only.
let pageDevice: string | null = null;

export function newDeviceId(randomBytes: (count: number) => Uint8Array = (count) => crypto.getRandomValues(new Uint8Array(count))): string {
  return `w-${Array.from(randomBytes(16), (byte) => byte.toString(16).padStart(2, '0')).join('')}`;
}

/** The stored id; one shorter than 16 characters (or none) is replaced by a new one. */
export function thisDeviceId(): string {
  const stored = readLocal(deviceStorageKey);
  if (stored && stored.length >= 16) return stored;
  const made = newDeviceId();
  writeLocal(deviceStorageKey, made);
  if (readLocal(deviceStorageKey) === made) return made;
  pageDevice ??= made;
  return pageDevice;
}
