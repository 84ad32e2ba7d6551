// The tutors area's only door to the backend.
import { backend } from '../backend/client';
import { readAllPages } from '../backend/pages';
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';
import type { TutorListRow } from './tutorList';

export async function tutorList(clinicId: string): Promise<BackendAnswer<TutorListRow[]>> {
  const { rows, error } = await readAllPages<TutorListRow>((from, to) =>
    backend()
      .from('tutors')
      .select('id, full_name, phone, email, patients(id, name, active)')
      .eq('clinic_id', clinicId)
      .eq('active', true)
      .order('full_name')
      .order('id')
      .range(from, to)
      .returns<TutorListRow[]>(),
  );
  return error ? { data: null, error } : { data: rows.map((row) => ({ ...row, patients: row.patients ?? [] })), error: null };
}

export interface TutorFields {
  full_name: string;
  phone: string | null;
  email: string | null;
  notes: string | null;
}

export interface TutorPetRow {
  id: string;
  name: string;
  species: 'cao' | 'gato';
  birth_date: string | null;
  active: boolean;
}

export interface TutorPage {
  tutor: (TutorFields & { id: string }) | null;
  pets: TutorPetRow[];
}

export async function tutorPage(clinicId: string, tutorId: string): Promise<BackendAnswer<TutorPage>> {
  const [tutor, pets] = await Promise.all([
    backend().from('tutors').select('id, full_name, phone, email, notes').eq('clinic_id', clinicId).eq('id', tutorId).maybeSingle<TutorFields & { id: string }>(),
    readAllPages<TutorPetRow>((from, to) =>
      backend()
        .from('patients')
        .select('id, name, species, birth_date, active')
        .eq('clinic_id', clinicId)
        .eq('tutor_id', tutorId)
        .order('name')
        .order('id')
        .range(from, to),
    ),
  ]);
  const error = tutor.error ?? pets.error;
  if (error) return { data: null, error };
  return { data: { tutor: tutor.data, pets: pets.rows }, error: null };
}

function requireRows(answer: { data: unknown[] | null; error: unknown }, refusal: string): void {
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new Error(refusal);
}

export async function insertTutor(clinicId: string, id: string, fields: TutorFields): Promise<void> {
  requireRows(await backend().from('tutors').insert({ id, clinic_id: clinicId, ...fields }).select('id'), t('Não foi possível salvar: você não tem permissão.'));
}

export async function updateTutor(clinicId: string, id: string, fields: TutorFields): Promise<void> {
  requireRows(
    await backend().from('tutors').update(fields).eq('id', id).eq('clinic_id', clinicId).select('id'),
    t('Não foi possível salvar: você não tem permissão.'),
  );
}

export async function deleteTutor(clinicId: string, id: string): Promise<void> {
  requireRows(
    await backend().from('tutors').delete().eq('id', id).eq('clinic_id', clinicId).select('id'),
    t('Não foi possível excluir: você não tem permissão ou o item já tinha sido excluído.'),
  );
}
