// The catalog area's only door to the backend: nutraceuticals and medications, pathologies and
// their links, principal marks, usage counts, and the patient picker's search.
import { backend } from '../backend/client';
import { readAllPages } from '../backend/pages';
import { rpc } from '../backend/rpc';
import { language, preferSpanish, spanishColumns, translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';
import { isDistributionPathology, keyRows, type CatalogRow, type CatalogSpecies, type KeyedRow, type PathologyRow } from './catalog';

const catalogColumns = 'id, clinic_id, name, unit, dose_min_per_kg, dose_max_per_kg, species, notes, active, is_medicine, search_terms';

/** Base rows and the clinic's rows, by name; archived rows only when asked. */
export async function loadCatalog(clinicId: string, { includeArchived = false } = {}): Promise<BackendAnswer<KeyedRow[]>> {
  const { rows, error } = await readAllPages<CatalogRow>((from, to) => {
    let query = backend()
      .from('nutraceuticals')
      .select(spanishColumns(catalogColumns, 'name', 'notes'))
      .or(`clinic_id.is.null,clinic_id.eq.${clinicId}`);
    if (!includeArchived) query = query.eq('active', true);
    return query.order('name').order('id').range(from, to).returns<CatalogRow[]>();
  });
  if (error) return { data: null, error };
  return { data: keyRows(rows.map((row) => preferSpanish(row as CatalogRow & { name_es?: string; notes_es?: string }, 'name', 'notes'))), error: null };
}

export async function loadPathologies(clinicId: string, { includeArchived = false } = {}): Promise<BackendAnswer<PathologyRow[]>> {
  let query = backend()
    .from('pathologies')
    .select(spanishColumns('id, name, species, clinic_id, active, protein_pct_min, fat_pct_min, carb_pct_min', 'name'))
    .or(`clinic_id.is.null,clinic_id.eq.${clinicId}`);
  if (!includeArchived) query = query.eq('active', true);
  const { data, error } = await query.order('name').limit(5000).returns<PathologyRow[]>();
  if (error) return { data: null, error };
  return { data: (data ?? []).filter((row) => !isDistributionPathology(row)).map((row) => preferSpanish(row, 'name')), error: null };
}

export interface LinkRow {
  pathology_id: string;
  nutraceutical_id: string;
  featured: boolean | null;
  dose_min_per_kg: number | null;
  dose_max_per_kg: number | null;
}

export async function loadLinks(): Promise<BackendAnswer<LinkRow[]>> {
  const { rows, error } = await readAllPages<LinkRow>((from, to) =>
    backend()
      .from('pathology_nutraceuticals')
      .select('pathology_id, nutraceutical_id, featured, dose_min_per_kg, dose_max_per_kg')
      .order('pathology_id')
      .order('nutraceutical_id')
      .range(from, to)
      .returns<LinkRow[]>(),
  );
  return error ? { data: null, error } : { data: rows, error: null };
}

export interface UsageRow {
  nutraceutical_id: string;
  n: number;
}

let usageCache: { at: number; rows: UsageRow[] } | null = null;
const usageLifetimeMs = 30 * 60 * 1000;

/** Prescriptions per nutraceutical in the last 12 months; kept 30 minutes; a failure counts as none. */
export async function loadUsage(now: number = Date.now()): Promise<UsageRow[]> {
  if (usageCache && now - usageCache.at < usageLifetimeMs) return usageCache.rows;
  const { data, error } = await rpc('nutra_usage', {});
  if (error || !Array.isArray(data)) return [];
  usageCache = { at: now, rows: data as UsageRow[] };
  return usageCache.rows;
}

export async function amContentReviewer(): Promise<boolean> {
  const { data, error } = await rpc('am_content_reviewer', {});
  return !error && data === true;
}

export async function setPrincipal(pathologyId: string, nutraId: string, featured: boolean | null): Promise<void> {
  const { error } = await rpc('set_nutra_principal', { p_pathology: pathologyId, p_nutra: nutraId, p_featured: featured });
  if (error) throw error;
}

/** The links of one pathology or one nutraceutical become the given ids, in one transaction. */
export async function replaceLinks(anchor: { pathology: string } | { nutra: string }, ids: readonly string[]): Promise<void> {
  const args = 'pathology' in anchor ? { p_pathology: anchor.pathology, p_ids: ids } : { p_nutra: anchor.nutra, p_ids: ids };
  const { error } = await rpc('replace_nutra_links', args);
  if (error) throw error;
}

export interface NutraceuticalRecord {
  id: string;
  clinic_id: string | null;
  name: string;
  name_es: string | null;
  unit: string;
  dose_min_per_kg: number | null;
  dose_max_per_kg: number | null;
  species: CatalogSpecies | null;
  notes: string | null;
  notes_es: string | null;
  search_terms: string | null;
  tutor_text: string | null;
  tutor_text_es: string | null;
  lesson_url: string | null;
  active: boolean;
  is_medicine: boolean;
  source: string | null;
}

const recordColumns =
  'id, clinic_id, name, name_es, unit, dose_min_per_kg, dose_max_per_kg, species, notes, notes_es, search_terms, tutor_text, tutor_text_es, lesson_url, active, is_medicine, source';

export interface NutraceuticalPage {
  /** As stored (Portuguese columns kept apart from their Spanish companions). */
  record: NutraceuticalRecord | null;
  pathologyIds: string[];
}

/** A base row or one of this clinic's; another clinic's row reads as missing. */
export async function loadNutraceutical(clinicId: string, id: string): Promise<BackendAnswer<NutraceuticalPage>> {
  const [row, links] = await Promise.all([
    backend().from('nutraceuticals').select(recordColumns).eq('id', id).maybeSingle<NutraceuticalRecord>(),
    backend().from('pathology_nutraceuticals').select('pathology_id').eq('nutraceutical_id', id).returns<{ pathology_id: string }[]>(),
  ]);
  if (row.error) return { data: null, error: row.error };
  if (links.error) return { data: null, error: new Error(t('Não foi possível carregar as patologias deste nutracêutico: {e}', { e: String((links.error as { message?: string }).message ?? links.error) })) };
  const record = row.data && (row.data.clinic_id === null || row.data.clinic_id === clinicId) ? row.data : null;
  return { data: { record, pathologyIds: (links.data ?? []).map((link) => link.pathology_id) }, error: null };
}

export interface NutraceuticalFields {
  name: string;
  unit: string;
  species: CatalogSpecies | null;
  dose_min_per_kg: number | null;
  dose_max_per_kg: number | null;
  notes: string | null;
  tutor_text: string | null;
  lesson_url: string | null;
}

function changedOne(answer: { data: unknown[] | null; error: unknown }): void {
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new Error(t('Sem permissão para alterar este nutracêutico.'));
}

/** Inserts a clinic row (or a base row for food editors); answers the new id. */
export async function insertNutraceutical(clinicId: string | null, fields: NutraceuticalFields): Promise<string> {
  const id = crypto.randomUUID();
  changedOne(await backend().from('nutraceuticals').insert({ id, clinic_id: clinicId, ...fields }).select('id'));
  return id;
}

/** Updates only a row of the given owner (null: the base). */
export async function updateNutraceutical(owner: string | null, id: string, fields: Partial<NutraceuticalFields> & { active?: boolean }): Promise<void> {
  const query = backend().from('nutraceuticals').update(fields).eq('id', id);
  changedOne(await (owner === null ? query.is('clinic_id', null) : query.eq('clinic_id', owner)).select('id'));
}

/** A clinic copy of a base row with every column and the links; answers the copy's id. */
export async function copyToClinic(clinicId: string, record: NutraceuticalRecord, pathologyIds: readonly string[]): Promise<string> {
  const { id: _id, clinic_id: _clinic, source: _source, ...columns } = record;
  const id = crypto.randomUUID();
  changedOne(await backend().from('nutraceuticals').insert({ ...columns, id, clinic_id: clinicId }).select('id'));
  if (pathologyIds.length) await replaceLinks({ nutra: id }, pathologyIds);
  return id;
}

export async function deleteNutraceutical(clinicId: string, id: string): Promise<void> {
  changedOne(await backend().from('nutraceuticals').delete().eq('id', id).eq('clinic_id', clinicId).select('id'));
}

function changedPathology(answer: { data: unknown[] | null; error: unknown }): void {
  if (answer.error) throw answer.error;
  if (!answer.data || answer.data.length === 0) throw new Error(t('Sem permissão para alterar esta patologia.'));
}

export async function insertPathology(clinicId: string | null, name: string, species: CatalogSpecies): Promise<string> {
  const id = crypto.randomUUID();
  changedPathology(await backend().from('pathologies').insert({ id, clinic_id: clinicId, name, species: [species] }).select('id'));
  return id;
}

export async function updatePathology(owner: string | null, id: string, fields: { name?: string; active?: boolean }): Promise<void> {
  const query = backend().from('pathologies').update(fields).eq('id', id);
  changedPathology(await (owner === null ? query.is('clinic_id', null) : query.eq('clinic_id', owner)).select('id'));
}

export async function deletePathology(clinicId: string, id: string): Promise<void> {
  changedPathology(await backend().from('pathologies').delete().eq('id', id).eq('clinic_id', clinicId).select('id'));
}

export interface PickedPatient {
  id: string;
  name: string;
  species: CatalogSpecies;
  tutors: { full_name: string | null } | null;
}

/** The clinic's active patients whose name contains the text: at most 30, by name. */
export async function searchPatients(clinicId: string, text: string, species: CatalogSpecies | null): Promise<BackendAnswer<PickedPatient[]>> {
  let query = backend()
    .from('patients')
    .select('id, name, species, tutors(full_name)')
    .eq('clinic_id', clinicId)
    .eq('active', true)
    .ilike('name', `%${text.replace(/[%_\\]/g, (c) => `\\${c}`)}%`);
  if (species) query = query.eq('species', species);
  const { data, error } = await query.order('name').limit(30).returns<PickedPatient[]>();
  return error ? { data: null, error } : { data: data ?? [], error: null };
}

/** A new prescription dated today for the patient; answers its id. */
export async function newPrescription(clinicId: string, patientId: string, today: string): Promise<string> {
  const { data, error } = await backend()
    .from('prescriptions')
    .insert({ clinic_id: clinicId, patient_id: patientId, issued_on: today })
    .select('id')
    .single<{ id: string }>();
  if (error) throw error;
  return data.id;
}

export function inSpanish(): boolean {
  return language() === 'es';
}
