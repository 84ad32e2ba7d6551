// The clinic area's only door to the backend: the clinic's own data, as printouts head with it.
import { backend } from '../backend/client';
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';

export interface ClinicDataRow {
  id: string;
  name: string | null;
  document: string | null;
  phone: string | null;
  email: string | null;
}

export function clinicData(clinicId: string): PromiseLike<BackendAnswer<ClinicDataRow | null>> {
  return backend().from('clinics').select('id, name, document, phone, email').eq('id', clinicId).maybeSingle<ClinicDataRow>();
}

/** The trimmed values, empty ones as null. */
export function clinicChanges(input: { name: string; document: string; phone: string; email: string }) {
  const orNull = (text: string) => text.trim() || null;
  return { name: input.name.trim(), document: orNull(input.document), phone: orNull(input.phone), email: orNull(input.email) };
}

/** Only admins change the clinic: a save that changed no row is refused, never shown as saved. */
export async function saveClinicData(clinicId: string, changes: ReturnType<typeof clinicChanges>): Promise<void> {
  const { data, error } = await backend().from('clinics').update(changes).eq('id', clinicId).select('id');
  if (error) throw error;
  if (!data || data.length === 0) throw new Error(t('Não foi possível salvar: você não tem permissão.'));
}
