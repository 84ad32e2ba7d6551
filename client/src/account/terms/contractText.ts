// The contract of use as shown, per language; the acceptance records the SHA-256 of this text.
import type { Language } from '../../i18n';
import spanish from './contrato-2026-11-16.es.txt?raw';
import portuguese from './contrato-2026-11-16.pt.txt?raw';

export function contractText(language: Language): string {
  return language === 'es' ? spanish : portuguese;
}
