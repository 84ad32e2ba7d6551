// The documents area's only door to the backend: a patient's documents, the clinic's text
// templates and what a document is written from (latest menu and prescription).
import { backend } from '../backend/client';
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';

export interface DocumentListRow {
  id: string;
  kind: string;
  title: string;
  specialty: string | null;
  issued_on: string;
  created_at: string;
}

export interface DocumentRow extends DocumentListRow {
  clinic_id: string;
  patient_id: string;
  recipient: string | null;
  body: string;
}

export interface TemplateRow {
  id: string;
  name: string;
  body: string;
}

export type TemplateKind = 'orientacao' | 'anamnese' | 'documento';

export interface LatestRecords {
  menu: { name: string; target_kcal: number | null; updated_at: string } | null;
  prescription: { issued_on: string; title: string | null; prescription_items: { name: string; position: number }[] } | null;
}

class NoChangeError extends Error {}

function requireRows(answer: { data: unknown[] | null; error: unknown }, refusal: string): void {
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new NoChangeError(t(refusal));
}

/** The latest 50 documents of a patient, newest first. */
export function patientDocuments(clinicId: string, patientId: string): PromiseLike<BackendAnswer<DocumentListRow[]>> {
  return backend()
    .from('patient_documents')
    .select('id, kind, title, specialty, issued_on, created_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('issued_on', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(50);
}

export function loadDocument(clinicId: string, patientId: string, id: string): PromiseLike<BackendAnswer<DocumentRow | null>> {
  return backend()
    .from('patient_documents')
    .select('id, clinic_id, patient_id, kind, title, specialty, recipient, body, issued_on, created_at')
    .eq('id', id)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .maybeSingle<DocumentRow>();
}

export async function insertDocument(row: { clinic_id: string; patient_id: string; kind: string; title: string; body: string; issued_on: string }): Promise<string> {
  const id = crypto.randomUUID();
  requireRows(await backend().from('patient_documents').insert({ id, ...row }).select('id'), 'Não foi possível salvar: você não tem permissão.');
  return id;
}

export async function saveDocument(
  clinicId: string,
  patientId: string,
  id: string,
  changes: { title: string; specialty: string | null; recipient: string | null; body: string; issued_on: string },
): Promise<void> {
  requireRows(
    await backend().from('patient_documents').update(changes).eq('id', id).eq('clinic_id', clinicId).eq('patient_id', patientId).select('id'),
    'Não foi possível salvar: você não tem permissão.',
  );
}

/** A clinic's templates of one kind, by name. */
export function clinicTemplates(clinicId: string, kind: TemplateKind): PromiseLike<BackendAnswer<TemplateRow[]>> {
  return backend().from('clinic_note_templates').select('id, name, body').eq('clinic_id', clinicId).eq('kind', kind).order('name');
}

export async function insertTemplate(clinicId: string, kind: TemplateKind, name: string, body: string): Promise<void> {
  requireRows(
    await backend()
      .from('clinic_note_templates')
      .insert({ id: crypto.randomUUID(), clinic_id: clinicId, kind, name: name.slice(0, 80), body: body.slice(0, 8000) })
      .select('id'),
    'Não foi possível salvar: você não tem permissão.',
  );
}

export async function updateTemplate(clinicId: string, id: string, name: string, body: string): Promise<void> {
  requireRows(
    await backend()
      .from('clinic_note_templates')
      .update({ name: name.slice(0, 80), body: body.slice(0, 8000) })
      .eq('id', id)
      .eq('clinic_id', clinicId)
      .select('id'),
    'Não foi possível salvar: você não tem permissão.',
  );
}

export async function deleteTemplate(clinicId: string, id: string): Promise<void> {
  requireRows(
    await backend().from('clinic_note_templates').delete().eq('id', id).eq('clinic_id', clinicId).select('id'),
    'Não foi possível excluir: você não tem permissão ou o item já tinha sido excluído.',
  );
}

/** The latest non-template menu and the latest prescription (its items in position order). */
export async function latestRecords(clinicId: string, patientId: string): Promise<BackendAnswer<LatestRecords>> {
  const [menu, prescription] = await Promise.all([
    backend()
      .from('menus')
      .select('name, target_kcal, updated_at')
      .eq('clinic_id', clinicId)
      .eq('patient_id', patientId)
      .eq('is_template', false)
      .order('updated_at', { ascending: false })
      .limit(1),
    backend()
      .from('prescriptions')
      .select('issued_on, title, prescription_items(name, position)')
      .eq('clinic_id', clinicId)
      .eq('patient_id', patientId)
      .order('issued_on', { ascending: false })
      .order('created_at', { ascending: false })
      .limit(1),
  ]);
  const error = menu.error ?? prescription.error;
  if (error) return { data: null, error };
  const rx = (prescription.data?.[0] ?? null) as LatestRecords['prescription'];
  return {
    data: {
      menu: (menu.data?.[0] ?? null) as LatestRecords['menu'],
      prescription: rx ? { ...rx, prescription_items: [...(rx.prescription_items ?? [])].sort((a, b) => a.position - b.position) } : null,
    },
    error: null,
  };
}
