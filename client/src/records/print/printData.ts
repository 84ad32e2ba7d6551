// What every printout's head and signature footer read: the clinic's name, contacts and logo, and
// the signed-in professional's signature, name and registration.
import { backend } from '../../backend/client';
import type { BackendAnswer } from '../../ui/hooks/useRows';

export interface PrintClinic {
  name: string | null;
  phone: string | null;
  email: string | null;
  logo_path: string | null;
}

export interface PrintSigner {
  /** A PNG data URL, or null when the user has none (or it could not be read). */
  signature: string | null;
  fullName: string | null;
  crmv: string | null;
}

export interface PrintParts {
  clinic: PrintClinic | null;
  /** A signed address of the clinic logo, or null (none, or it could not be read). */
  logoUrl: string | null;
  signer: PrintSigner;
}

export const logoUrlSeconds = 3600;

/** Only an object in the clinic's own logo folder is ever signed for its printouts. */
export function isClinicLogoPath(clinicId: string, path: string | null | undefined): path is string {
  return typeof path === 'string' && path.startsWith(`${clinicId}/logo/`) && !path.split('/').includes('..');
}

/** A signed address of the clinic logo; any failure prints without the logo. */
export async function clinicLogoUrl(clinicId: string, path: string | null | undefined): Promise<string | null> {
  if (!isClinicLogoPath(clinicId, path)) return null;
  try {
    const { data, error } = await backend().storage.from('fotos').createSignedUrl(path, logoUrlSeconds);
    return error || !data?.signedUrl ? null : data.signedUrl;
  } catch {
    return null;
  }
}

const pngDataUrl = /^data:image\/png;base64,[A-Za-z0-9+/=]+$/;

/** The user's own signature image; any failure prints without it. */
export async function ownSignature(userId: string): Promise<string | null> {
  try {
    const { data, error } = await backend().from('vet_signatures').select('user_id, png').eq('user_id', userId).maybeSingle<{ user_id: string; png: string }>();
    if (error || !data || data.user_id !== userId) return null;
    return pngDataUrl.test(data.png) ? data.png : null;
  } catch {
    return null;
  }
}

/** The clinic row, the logo address and the signer; only the clinic read can fail the page. */
export async function printParts(clinicId: string, userId: string): Promise<BackendAnswer<PrintParts>> {
  const [clinic, profile, signature] = await Promise.all([
    backend().from('clinics').select('id, name, phone, email, logo_path').eq('id', clinicId).maybeSingle<PrintClinic & { id: string }>(),
    backend().from('profiles').select('user_id, full_name, crmv').eq('user_id', userId).maybeSingle<{ user_id: string; full_name: string | null; crmv: string | null }>(),
    ownSignature(userId),
  ]);
  if (clinic.error) return { data: null, error: clinic.error };
  const row = clinic.data && clinic.data.id === clinicId ? clinic.data : null;
  const person = !profile.error && profile.data?.user_id === userId ? profile.data : null;
  return {
    data: {
      clinic: row ? { name: row.name, phone: row.phone, email: row.email, logo_path: row.logo_path } : null,
      logoUrl: await clinicLogoUrl(clinicId, row?.logo_path),
      signer: { signature, fullName: person?.full_name ?? null, crmv: person?.crmv ?? null },
    },
    error: null,
  };
}
