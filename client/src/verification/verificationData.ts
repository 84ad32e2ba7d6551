// The public check of a printed prescription: the only backend read of the verification page,
// made without signing in.
import { rpc } from '../backend/rpc';
import type { VerificationSnapshot } from '../engine/verification';

export interface VerificationAnswer {
  status: string;
  code?: string;
  issued_on?: string | null;
  verified_at?: string;
  rx?: VerificationSnapshot;
  clinic_name?: string | null;
  clinic_phone?: string | null;
}

/** The code upper case without "-"; throws on a connection or server failure. */
export async function verifyCode(code: string): Promise<VerificationAnswer> {
  const { data, error } = await rpc('rx_verify', { p_code: code.replaceAll('-', '').toUpperCase() });
  if (error) throw error;
  if (typeof data !== 'object' || data === null || typeof (data as VerificationAnswer).status !== 'string') throw new Error('resposta inválida');
  return data as VerificationAnswer;
}
