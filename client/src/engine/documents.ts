// Typed wrapper of the engine's document check (CPF and CNPJ).
import { callEngine } from './loader';

export interface DocumentCheck {
  valid: boolean;
  /** Set only when valid. */
  kind: 'cpf' | 'cnpj' | null;
  /** The digits of the typed text. */
  digits: string;
}

/** CPF (11 digits) or CNPJ (14) by their check digits; all-equal digits are never valid. */
export function documentCheck(document: string): DocumentCheck {
  return callEngine<DocumentCheck>('documentCheck', { document });
}
