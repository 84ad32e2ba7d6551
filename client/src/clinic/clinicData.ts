// The clinic area's only door to the backend: the clinic's own data, as printouts head with it.
import { backend } from '../backend/client';
import { clinicLogoUrl, isClinicLogoPath } from '../records/print/printData';
import { uploadFile, type StorageBucket } from '../records/upload';
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';

export interface ClinicDataRow {
  id: string;
  name: string | null;
  document: string | null;
  phone: string | null;
  email: string | null;
  time_zone: string | null;
  logo_path: string | null;
  requirement_standard: string | null;
}

export function clinicData(clinicId: string): PromiseLike<BackendAnswer<ClinicDataRow | null>> {
  return backend().from('clinics').select('id, name, document, phone, email, time_zone, logo_path, requirement_standard').eq('id', clinicId).maybeSingle<ClinicDataRow>();
}

/** The trimmed values, empty ones as null. */
export function clinicChanges(input: { name: string; document: string; phone: string; email: string; timeZone: string; requirementStandard?: string }) {
  const orNull = (text: string) => text.trim() || null;
  const standard = input.requirementStandard?.trim();
  return {
    name: input.name.trim(), document: orNull(input.document), phone: orNull(input.phone), email: orNull(input.email), time_zone: orNull(input.timeZone),
    // The standard table is never empty: left blank, the clinic keeps the one it has.
    ...(standard ? { requirement_standard: standard } : {}),
  };
}

/**
 * The requirement tables a clinic may take as its standard: the publisher and edition that
 * begin the active profiles' names ("FEDIAF 2025 · Cão adulto" → "FEDIAF 2025").
 */
export function requirementStandards(profileNames: readonly string[], current: string | null): string[] {
  const tables = profileNames.map((name) => name.split(' · ')[0]!.trim()).filter((table) => table.length > 0);
  return [...new Set([...(current ? [current] : []), ...tables])].sort((a, b) => a.localeCompare(b, 'pt-BR'));
}

export async function activeProfileNames(): Promise<BackendAnswer<string[]>> {
  const { data, error } = await backend().from('requirement_profiles').select('name').eq('active', true).order('name').returns<{ name: string }[]>();
  return error ? { data: null, error } : { data: (data ?? []).map((row) => row.name), error: null };
}

/** Only admins change the clinic: a save that changed no row is refused, never shown as saved. */
export async function saveClinicData(clinicId: string, changes: ReturnType<typeof clinicChanges>): Promise<void> {
  const { data, error } = await backend().from('clinics').update(changes).eq('id', clinicId).select('id');
  if (error) throw error;
  if (!data || data.length === 0) throw new Error(t('Não foi possível salvar: você não tem permissão.'));
}

/** The zones offered for the clinic's "today": the Americas and the Iberian ones, and the current one. */
export function timeZoneChoices(current: string | null, known: readonly string[] = supportedZones()): string[] {
  const offered = known.filter((zone) => /^(America|Atlantic|Europe\/(Madrid|Lisbon))\b/.test(zone));
  return [...new Set([...(current ? [current] : []), 'America/Sao_Paulo', ...offered])].sort();
}

function supportedZones(): string[] {
  const intl = Intl as typeof Intl & { supportedValuesOf?: (key: string) => string[] };
  try {
    return intl.supportedValuesOf?.('timeZone') ?? [];
  } catch {
    return [];
  }
}

// ---- Logo

export const logoMaxBytes = 4 * 1024 * 1024;
const logoExtensions: Record<string, string> = { 'image/png': 'png', 'image/webp': 'webp', 'image/jpeg': 'jpg' };

/** The refusal of a logo file, or null when it may go. */
export function logoRefusal(file: { type: string; size: number }): string | null {
  if (!logoExtensions[file.type]) return t('Envie uma imagem PNG, JPG ou WEBP.');
  if (file.size > logoMaxBytes) return t('A imagem pode ter até 4 MB.');
  return null;
}

export function logoPath(clinicId: string, type: string, now: number = Date.now()): string {
  return `${clinicId}/logo/logo-${now}.${logoExtensions[type] ?? 'jpg'}`;
}

export interface LogoStore {
  bucket: StorageBucket;
  currentPath(clinicId: string): Promise<string | null>;
  /** Sets `logo_path`; false when no row changed. */
  setPath(clinicId: string, path: string | null): Promise<boolean>;
}

const fotos = () => backend().storage.from('fotos');

export const backendLogoStore: LogoStore = {
  get bucket() {
    return fotos();
  },
  async currentPath(clinicId) {
    const { data, error } = await backend().from('clinics').select('id, logo_path').eq('id', clinicId).maybeSingle<{ id: string; logo_path: string | null }>();
    if (error) throw error;
    return data?.logo_path ?? null;
  },
  async setPath(clinicId, path) {
    const { data, error } = await backend().from('clinics').update({ logo_path: path }).eq('id', clinicId).select('id');
    if (error) throw error;
    return Boolean(data && data.length > 0);
  },
};

const noPermission = () => t('Não foi possível salvar: você não tem permissão.');

/**
 * Uploads the file unchanged and makes it the clinic's logo. When the clinic row cannot take the
 * new path, the object just uploaded is removed again, so no orphan stays in storage; the previous
 * logo is removed only once the new one is in place (not retried when that fails).
 */
export async function replaceLogo(clinicId: string, file: Blob & { type: string }, store: LogoStore = backendLogoStore, now: number = Date.now()): Promise<string> {
  const path = logoPath(clinicId, file.type, now);
  await uploadFile('fotos', path, file, file.type, store.bucket);
  let previous: string | null;
  try {
    previous = await store.currentPath(clinicId);
    if (!(await store.setPath(clinicId, path))) throw new Error(noPermission());
  } catch (error) {
    await Promise.resolve(store.bucket.remove([path])).catch(() => undefined);
    throw error;
  }
  if (previous && previous !== path && isClinicLogoPath(clinicId, previous)) {
    await Promise.resolve(store.bucket.remove([previous])).catch(() => undefined);
  }
  return path;
}

export async function removeLogo(clinicId: string, store: LogoStore = backendLogoStore): Promise<void> {
  const previous = await store.currentPath(clinicId);
  if (!(await store.setPath(clinicId, null))) throw new Error(noPermission());
  if (previous && isClinicLogoPath(clinicId, previous)) await Promise.resolve(store.bucket.remove([previous])).catch(() => undefined);
}

// ---- Signature (one per user, across clinics)

export async function saveSignature(userId: string, png: string): Promise<void> {
  const { data, error } = await backend()
    .from('vet_signatures')
    .upsert({ user_id: userId, png, updated_at: new Date().toISOString() }, { onConflict: 'user_id' })
    .select('user_id');
  if (error) throw error;
  if (!data || data.length === 0) throw new Error(noPermission());
}

export async function removeSignature(userId: string): Promise<void> {
  const { data, error } = await backend().from('vet_signatures').delete().eq('user_id', userId).select('user_id');
  if (error) throw error;
  if (!data || data.length === 0) throw new Error(t('Não foi possível excluir: você não tem permissão ou o item já tinha sido excluído.'));
}

/** The clinic's logo path and a signed address to show it (none when it cannot be signed). */
export async function clinicLogo(clinicId: string): Promise<BackendAnswer<{ path: string | null; url: string | null }>> {
  try {
    const path = await backendLogoStore.currentPath(clinicId);
    return { data: { path, url: await clinicLogoUrl(clinicId, path) }, error: null };
  } catch (error) {
    return { data: null, error };
  }
}
