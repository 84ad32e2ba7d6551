// The tutor links of a printed record: made (the server sets the token and the expiry), listed
// newest first, turned off. Nothing here decides who may do it; the server does.
import { backend } from '../../backend/client';
import { translate as t } from '../../i18n';
import { hostedBaseSetting } from '../../settings';
import type { BackendAnswer } from '../../ui/hooks/useRows';

export interface TutorLinkRow {
  id: string;
  token: string;
  created_at: string;
  expires_at: string;
  revoked_at: string | null;
  open_count: number;
}

export interface NewTutorLink {
  clinicId: string;
  patientId: string;
  kind: string;
  sourceId: string;
  title: string;
  html: string;
  userId: string;
  plan?: unknown;
}

const columns = 'id, token, created_at, expires_at, revoked_at, open_count';

/** The tutor's address of a link. */
export function tutorAddress(token: string, base: string = hostedBaseSetting): string {
  return `${base.replace(/\/+$/, '')}/p/${token}`;
}

/** The last 10 links of this patient and record, newest first. */
export function recordLinks(clinicId: string, patientId: string, sourceId: string): PromiseLike<BackendAnswer<TutorLinkRow[]>> {
  return backend()
    .from('tutor_links')
    .select(columns)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .eq('source_id', sourceId)
    .order('created_at', { ascending: false })
    .limit(10);
}

export async function createLink(link: NewTutorLink): Promise<TutorLinkRow> {
  const { data, error } = await backend()
    .from('tutor_links')
    .insert({
      id: crypto.randomUUID(),
      clinic_id: link.clinicId,
      patient_id: link.patientId,
      kind: link.kind,
      source_id: link.sourceId,
      title: link.title.slice(0, 160),
      html: link.html,
      created_by: link.userId,
      ...(link.plan === undefined ? {} : { plan: link.plan }),
    })
    .select(columns);
  if (error) throw error;
  const row = (data as TutorLinkRow[] | null)?.[0];
  if (!row) throw new Error(t('Não foi possível salvar: você não tem permissão.'));
  return row;
}

/** Turns a link off; a change that reached no row is refused, so "desativado" is never shown for a live link. */
export async function revokeLink(clinicId: string, id: string): Promise<void> {
  const { data, error } = await backend().from('tutor_links').update({ revoked_at: new Date().toISOString() }).eq('id', id).eq('clinic_id', clinicId).select('id');
  if (error) throw error;
  if (!data || data.length === 0) throw new Error(t('Não foi possível desativar o link: você não tem permissão.'));
}

export type LinkStatus = 'desativado' | 'expirado' | 'aberto' | 'nao_aberto';

export function linkStatus(row: Pick<TutorLinkRow, 'revoked_at' | 'expires_at' | 'open_count'>, now: Date = new Date()): LinkStatus {
  if (row.revoked_at) return 'desativado';
  if (Date.parse(row.expires_at) <= now.getTime()) return 'expirado';
  return row.open_count > 0 ? 'aberto' : 'nao_aberto';
}

/** "Enviado em {d} · …" for the panel's list. */
export function linkLine(row: TutorLinkRow, formatDay: (iso: string) => string, now: Date = new Date()): string {
  const status = linkStatus(row, now);
  const state =
    status === 'desativado' ? t('desativado')
      : status === 'expirado' ? t('expirado')
        : status === 'aberto' ? t('aberto {n} vez(es)', { n: row.open_count })
          : t('ainda não aberto');
  return `${t('Enviado em {d}', { d: formatDay(row.created_at) })} · ${state}`;
}
