// The account area's calls to the backend: computer confirmation, terms of use, the account.
import { backend } from '../backend/client';
import { rpc } from '../backend/rpc';
import { termsVersion } from './termsForm';

async function answerOf(call: PromiseLike<{ data: unknown; error: unknown }>): Promise<unknown> {
  const { data, error } = await call;
  if (error) throw error;
  return data;
}

export const deviceCheck = (device: string) => answerOf(rpc('web_device_check', { p_device: device }));
export const twoFactorMethod = () => answerOf(rpc('my_web_2fa', {}));
export const requestDeviceCode = (device: string) => answerOf(rpc('web_device_request_code', { p_device: device }));
export const verifyDeviceCode = (device: string, code: string) => answerOf(rpc('web_device_verify', { p_device: device, p_code: code }));
export const confirmDeviceWithAuthenticator = (device: string) => answerOf(rpc('web_device_confirm_mfa', { p_device: device }));

/** Mails the code `web_device_request_code` just made. */
export async function mailDeviceCode(): Promise<void> {
  const { error } = await backend().functions.invoke('web-device-code', { body: {} });
  if (error) throw error;
}

export type AuthenticatorCheck = 'ok' | 'wrong' | 'no-factor';

/** Verifies a code of the user's first TOTP factor, raising the session to the second level. */
export async function verifyAuthenticatorCode(code: string): Promise<AuthenticatorCheck> {
  const mfa = backend().auth.mfa;
  const factors = await mfa.listFactors();
  if (factors.error) throw factors.error;
  const factor = factors.data.totp[0];
  if (!factor) return 'no-factor';
  const verified = await mfa.challengeAndVerify({ factorId: factor.id, code });
  return verified.error ? 'wrong' : 'ok';
}

/** Whether the user accepted the current version (a lookup error throws). */
export async function acceptedCurrentTerms(userId: string): Promise<boolean> {
  const { data, error } = await backend()
    .from('terms_acceptances')
    .select('id')
    .eq('user_id', userId)
    .eq('version', termsVersion)
    .limit(1);
  if (error) throw error;
  return (data ?? []).length > 0;
}

export interface ProfileContacts {
  crmv: string;
  phone: string;
}

export async function profileContacts(userId: string): Promise<ProfileContacts> {
  const { data } = await backend().from('profiles').select('crmv, phone').eq('user_id', userId).maybeSingle();
  const row = data as { crmv: string | null; phone: string | null } | null;
  return { crmv: row?.crmv ?? '', phone: row?.phone ?? '' };
}

export interface Acceptance {
  textSha256: string;
  clinicId: string | null;
  fullName: string;
  document: string;
  crmv: string | null;
  phone: string;
  cep: string | null;
  address: string;
  city: string;
  state: string;
  country: string;
}

export async function acceptTerms(acceptance: Acceptance): Promise<void> {
  const { error } = await rpc('accept_terms', {
    p_version: termsVersion,
    p_text_sha256: acceptance.textSha256,
    p_clinic: acceptance.clinicId,
    p_full_name: acceptance.fullName,
    p_document: acceptance.document,
    p_crmv: acceptance.crmv,
    p_phone: acceptance.phone,
    p_cep: acceptance.cep,
    p_address: acceptance.address,
    p_city: acceptance.city,
    p_uf: acceptance.state,
    p_user_agent: navigator.userAgent.slice(0, 400),
    p_country: acceptance.country,
  });
  if (error) throw error;
}

/** The lower-case hexadecimal SHA-256 of the text's UTF-8 bytes. */
export async function sha256Hex(text: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** Deletes the signed-in user's account (the server normalises the word the same way). */
export async function deleteMyAccount(word: string): Promise<void> {
  const { error } = await rpc('delete_my_account', { p_confirm: word });
  if (error) throw error;
}

export async function ownSpecialties(userId: string): Promise<unknown> {
  const { data, error } = await backend().from('profiles').select('specialties').eq('user_id', userId).maybeSingle<{ specialties: unknown }>();
  if (error) throw error;
  return data?.specialties ?? [];
}

export async function saveSpecialties(userId: string, codes: string[]): Promise<void> {
  const { error } = await backend().from('profiles').update({ specialties: codes }).eq('user_id', userId);
  if (error) throw error;
}

export interface TotpEnrolment {
  factorId: string;
  qrCode: string;
  secret: string;
}

/** Removes abandoned (unverified) factors, then enrols a TOTP factor named "Pradelo". */
export async function enrolAuthenticator(): Promise<TotpEnrolment> {
  const mfa = backend().auth.mfa;
  const listed = await mfa.listFactors();
  if (listed.error) throw listed.error;
  for (const factor of listed.data.all) {
    if (factor.status !== 'verified') await mfa.unenroll({ factorId: factor.id });
  }
  const enrolled = await mfa.enroll({ factorType: 'totp', friendlyName: 'Pradelo', issuer: 'Pradelo' });
  if (enrolled.error) throw enrolled.error;
  return { factorId: enrolled.data.id, qrCode: enrolled.data.totp.qr_code, secret: enrolled.data.totp.secret };
}

/** True when the code matched (the session is then at the second level). */
export async function verifyFactorCode(factorId: string, code: string): Promise<boolean> {
  const verified = await backend().auth.mfa.challengeAndVerify({ factorId, code });
  return !verified.error;
}

export async function firstTotpFactor(): Promise<string | null> {
  const listed = await backend().auth.mfa.listFactors();
  if (listed.error) throw listed.error;
  return listed.data.totp[0]?.id ?? null;
}

export async function removeFactor(factorId: string): Promise<void> {
  const { error } = await backend().auth.mfa.unenroll({ factorId });
  if (error) throw error;
}
