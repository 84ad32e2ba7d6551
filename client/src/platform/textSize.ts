// Text size of this computer: scales the whole page on screen, never the printout.
import { markForTranslation } from '../i18n';
import { readLocal, writeLocal } from './storage';

export const textSizeKey = 'pd-tamanho-texto';

export interface TextSizeChoice {
  /** Portuguese source label, translated where shown. */
  label: string;
  value: number;
}

export const textSizeChoices: readonly TextSizeChoice[] = [
  { label: markForTranslation('Menor'), value: 0.9 },
  { label: markForTranslation('Normal'), value: 1 },
  { label: markForTranslation('Maior'), value: 1.15 },
  { label: markForTranslation('Bem maior'), value: 1.3 },
];

/** A stored value that is not one of the choices counts as 1. */
export function parseTextSize(stored: string | null): number {
  if (stored === null || stored.trim() === '') return 1;
  const value = Number(stored);
  return textSizeChoices.some((choice) => choice.value === value) ? value : 1;
}

export function storedTextSize(): number {
  return parseTextSize(readLocal(textSizeKey));
}

export function applyTextSize(size: number): void {
  if (typeof document === 'undefined') return;
  const root = document.documentElement;
  const value = parseTextSize(String(size));
  if (value === 1) {
    root.style.removeProperty('zoom');
    root.style.removeProperty('--pd-text-scale');
    return;
  }
  root.style.setProperty('zoom', String(value));
  root.style.setProperty('--pd-text-scale', String(value));
}

/** Stores and applies a choice; the normal size is kept as "no key". */
export function setTextSize(size: number): void {
  const value = parseTextSize(String(size));
  writeLocal(textSizeKey, value === 1 ? null : String(value));
  applyTextSize(value);
}
