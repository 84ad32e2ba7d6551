// The follow-ups area's backend calls: vaccines of a patient, the follow-up list and what the
// clinic records about it, the clinic's message overrides, and the agenda's appointments.
import { backend } from '../backend/client';
import { readAllPages } from '../backend/pages';
import { rpc } from '../backend/rpc';
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';
import type { FollowupReason } from './messages';

export interface VaccineRow {
  id: string;
  patient_id: string;
  vaccine: string;
  other_name: string | null;
  applied_on: string;
  next_due_on: string | null;
  batch: string | null;
  vet_name: string | null;
  notes: string | null;
  source: string | null;
  place: string | null;
  created_at: string;
}

export interface NewVaccine {
  vaccine: string;
  other_name: string | null;
  applied_on: string;
  next_due_on: string | null;
  batch: string | null;
  vet_name: string | null;
}

export interface FollowupItem {
  patient_id: string;
  patient_name: string;
  tutor_name: string | null;
  tutor_phone: string | null;
  reason: FollowupReason;
  due: string;
  detail: string | null;
  last_activity: string;
}

export interface AppointmentRow {
  id: string;
  patient_id: string;
  starts_at: string;
  kind: AppointmentKind;
  duration_min: number;
  notes: string | null;
}

export type AppointmentKind = 'Consulta' | 'Retorno' | 'Exame' | 'Vacina';

export interface NamedPatient {
  id: string;
  name: string;
}

/** A write the server accepted but applied to no row: the user may not change it. */
function requireRows(answer: { data: unknown[] | null; error: unknown }): void {
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new Error(t('Não foi possível salvar: você não tem permissão.'));
}

/** Newest application first; same-day applications by when they were written, newest first. */
export async function patientVaccines(clinicId: string, patientId: string): Promise<BackendAnswer<VaccineRow[]>> {
  const { data, error } = await backend()
    .from('patient_vaccines')
    .select('id, patient_id, vaccine, other_name, applied_on, next_due_on, batch, vet_name, notes, source, place, created_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('applied_on', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(200);
  return { data: (data as VaccineRow[] | null) ?? null, error };
}

export async function insertVaccine(clinicId: string, patientId: string, vaccine: NewVaccine): Promise<void> {
  requireRows(await backend().from('patient_vaccines').insert({ clinic_id: clinicId, patient_id: patientId, ...vaccine }).select('id'));
}

export async function followupList(clinicId: string, days: number): Promise<BackendAnswer<FollowupItem[]>> {
  const { data, error } = await rpc('clinic_followups', { p_clinic: clinicId, p_days: days });
  return { data: (data as FollowupItem[] | null) ?? null, error };
}

type Settings = Record<string, unknown> & { msgs?: unknown };

async function followupSettings(clinicId: string): Promise<Settings> {
  const { data, error } = await backend().from('clinics').select('followup_settings').eq('id', clinicId).maybeSingle();
  if (error) throw error;
  const settings = (data as { followup_settings: unknown } | null)?.followup_settings;
  return settings && typeof settings === 'object' && !Array.isArray(settings) ? (settings as Settings) : {};
}

/** The clinic's own message texts by reason (only those it changed). */
export async function messageOverrides(clinicId: string): Promise<Partial<Record<FollowupReason, string>>> {
  const msgs = (await followupSettings(clinicId)).msgs;
  if (!msgs || typeof msgs !== 'object' || Array.isArray(msgs)) return {};
  return Object.fromEntries(Object.entries(msgs).filter(([, text]) => typeof text === 'string')) as Partial<Record<FollowupReason, string>>;
}

/** Re-reads the settings so other members of the object written meanwhile are kept. */
export async function saveMessageOverrides(clinicId: string, msgs: Partial<Record<FollowupReason, string>>): Promise<void> {
  const settings = await followupSettings(clinicId);
  requireRows(await backend().from('clinics').update({ followup_settings: { ...settings, msgs } }).eq('id', clinicId).select('id'));
}

export async function recordFollowup(
  clinicId: string,
  patientId: string,
  reason: FollowupReason,
  action: 'contatado' | 'adiado',
  snoozeUntil: string | null = null,
): Promise<void> {
  requireRows(
    await backend()
      .from('patient_followups')
      .insert({ clinic_id: clinicId, patient_id: patientId, reason, action, snooze_until: snoozeUntil })
      .select('id'),
  );
}

/** From the week's start (inclusive) to its end (exclusive), both instants. */
export async function weekAppointments(clinicId: string, from: Date, to: Date): Promise<BackendAnswer<AppointmentRow[]>> {
  const { data, error } = await backend()
    .from('appointments')
    .select('id, patient_id, starts_at, kind, duration_min, notes')
    .eq('clinic_id', clinicId)
    .gte('starts_at', from.toISOString())
    .lt('starts_at', to.toISOString())
    .order('starts_at', { ascending: true });
  return { data: (data as AppointmentRow[] | null) ?? null, error };
}

export async function insertAppointment(
  clinicId: string,
  appointment: { patient_id: string; starts_at: string; kind: AppointmentKind; duration_min: number; notes: string | null },
): Promise<void> {
  requireRows(await backend().from('appointments').insert({ clinic_id: clinicId, ...appointment }).select('id'));
}

export async function deleteAppointment(clinicId: string, id: string): Promise<void> {
  const answer = await backend().from('appointments').delete().eq('id', id).eq('clinic_id', clinicId).select('id');
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new Error(t('Não foi possível cancelar: você não tem permissão ou o compromisso já foi cancelado.'));
}

export async function activePatients(clinicId: string): Promise<BackendAnswer<NamedPatient[]>> {
  const pages = await readAllPages<NamedPatient>((from, to) =>
    backend().from('patients').select('id, name').eq('clinic_id', clinicId).eq('active', true).order('name').range(from, to),
  );
  return { data: pages.rows, error: pages.error };
}
