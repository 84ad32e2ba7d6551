// The prescriptions area's only door to the backend: a prescription with its items, the
// patient's list, saving (the row, then the items through save_prescription_items), repeating,
// deleting, and the catalog and linked pathologies kept for 5 minutes per clinic.
import { backend } from '../backend/client';
import { rpc } from '../backend/rpc';
import { loadCatalog, loadLinks, loadPathologies, type LinkRow } from '../catalog/catalogData';
import type { KeyedRow, PathologyRow } from '../catalog/catalog';
import { translate as t } from '../i18n';
import type { BackendAnswer } from '../ui/hooks/useRows';
import type { StoredFormula, TemplateContent } from './prescriptionModel';
import type { ProtocolPrescriptionDraft } from './protocolContent';
import { referenceCache, type Reference } from './referenceCache';

export interface PrescriptionRow {
  id: string;
  clinic_id: string;
  patient_id: string;
  issued_on: string;
  title: string | null;
  instructions: string | null;
  weight_basis: 'atual' | 'ideal';
  dose_weight_kg: number | null;
  formulas: StoredFormula[] | null;
  single_formula: boolean;
  formula_vehicle: string | null;
  formula_qsp: string | null;
  formula_dosage: string | null;
  formula_route: string | null;
  created_at: string;
}

export interface ItemRow {
  nutraceutical_id: string | null;
  name: string;
  quantity: number | null;
  unit: string | null;
  administration: string | null;
  position: number;
  formula: number | null;
  recipe: number | null;
  free_text: boolean;
}

export interface LoadedPrescription {
  row: PrescriptionRow;
  items: ItemRow[];
}

const rowColumns =
  'id, clinic_id, patient_id, issued_on, title, instructions, weight_basis, dose_weight_kg, single_formula, formula_vehicle, formula_qsp, formula_dosage, formula_route, formulas, created_at';
const itemColumns = 'nutraceutical_id, name, quantity, unit, administration, position, formula, recipe, free_text';

export async function loadPrescription(clinicId: string, patientId: string, id: string): Promise<BackendAnswer<LoadedPrescription | null>> {
  const [row, items] = await Promise.all([
    backend().from('prescriptions').select(rowColumns).eq('id', id).eq('clinic_id', clinicId).maybeSingle<PrescriptionRow>(),
    backend().from('prescription_items').select(itemColumns).eq('prescription_id', id).order('position').returns<ItemRow[]>(),
  ]);
  const error = row.error ?? items.error;
  if (error) return { data: null, error };
  if (!row.data) return { data: null, error: null };
  if (row.data.patient_id !== patientId) return { data: null, error: { message: t('Esta prescrição não pertence a este paciente.') } };
  return { data: { row: row.data, items: items.data ?? [] }, error: null };
}

export interface LinkedPathologies {
  /** Active nutraceutical pathologies with at least one link (first 2,000), by name. */
  pathologies: PathologyRow[];
  links: LinkRow[];
}

async function linkedPathologies(clinicId: string): Promise<BackendAnswer<LinkedPathologies>> {
  const [pathologies, links] = await Promise.all([loadPathologies(clinicId), loadLinks()]);
  const error = pathologies.error ?? links.error;
  if (error) return { data: null, error };
  const linked = new Set((links.data ?? []).map((link) => link.pathology_id));
  return { data: { pathologies: (pathologies.data ?? []).filter((row) => linked.has(row.id)).slice(0, 2000), links: links.data ?? [] }, error: null };
}

const references = referenceCache<KeyedRow[], LinkedPathologies>({
  catalog: (clinicId) => loadCatalog(clinicId, { includeArchived: true }),
  pathologies: linkedPathologies,
});

export type PrescriptionReference = Reference<KeyedRow[], LinkedPathologies>;

/** The catalog with archived rows and the pathologies with links, kept 5 minutes per clinic. */
export const prescriptionReference = references.reference;

export interface ListedPrescription {
  id: string;
  issued_on: string;
  title: string | null;
  instructions: string | null;
  formulas: StoredFormula[] | null;
  created_at: string;
  prescription_items: { name: string; position: number; free_text: boolean }[];
}

/** The patient's prescriptions, newest first, with their item names. */
export function patientPrescriptions(clinicId: string, patientId: string): PromiseLike<BackendAnswer<ListedPrescription[]>> {
  return backend()
    .from('prescriptions')
    .select('id, issued_on, title, instructions, formulas, created_at, prescription_items(name, position, free_text)')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('issued_on', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(500)
    .returns<ListedPrescription[]>();
}

export async function createPrescription(clinicId: string, patientId: string, today: string): Promise<string> {
  const id = crypto.randomUUID();
  const { error } = await backend().from('prescriptions').insert({ id, clinic_id: clinicId, patient_id: patientId, issued_on: today });
  if (error) throw error;
  return id;
}

export type PrescriptionChanges = Pick<
  PrescriptionRow,
  'issued_on' | 'title' | 'instructions' | 'weight_basis' | 'dose_weight_kg' | 'formulas' | 'single_formula' | 'formula_vehicle' | 'formula_qsp' | 'formula_dosage' | 'formula_route'
>;

export interface ItemToSave {
  nutraceutical_id: string;
  name: string;
  quantity: string;
  unit: string;
  administration: string;
  formula: number | '';
  recipe: number;
  free_text: boolean;
}

/** The row, then its items (replaced as a whole by the server, which re-checks them). */
export async function savePrescription(clinicId: string, patientId: string, id: string, changes: PrescriptionChanges, items: ItemToSave[]): Promise<void> {
  const updated = await backend().from('prescriptions').update(changes).eq('id', id).eq('clinic_id', clinicId).eq('patient_id', patientId).select('id');
  if (updated.error) throw updated.error;
  if (!updated.data || updated.data.length === 0) throw new Error(t('Prescrição não encontrada nesta clínica.'));
  const { error } = await rpc('save_prescription_items', { p_prescription_id: id, p_items: items });
  if (error) throw error;
}

/** A copy dated today with its items, made in one transaction; answers the copy's id. */
export async function repeatPrescription(id: string): Promise<string> {
  const { data, error } = await rpc('repeat_prescription', { p_rx: id });
  if (error) throw error;
  return data as string;
}

export async function deletePrescription(clinicId: string, patientId: string, id: string): Promise<void> {
  const { error } = await backend().from('prescriptions').delete().eq('id', id).eq('clinic_id', clinicId).eq('patient_id', patientId);
  if (error) throw error;
}

export interface TemplateRow extends TemplateContent {
  id: string;
  name: string;
  species: string | null;
  weight_kg: number | null;
}

/** The clinic's templates for no species or this one, by name. */
export async function prescriptionTemplates(clinicId: string, species: string): Promise<BackendAnswer<TemplateRow[]>> {
  const { data, error } = await backend()
    .from('prescription_templates')
    .select('id, name, species, weight_kg, formulas, items, instructions')
    .eq('clinic_id', clinicId)
    .or(`species.is.null,species.eq.${species === 'gato' ? 'gato' : 'cao'}`)
    .order('name')
    .limit(500)
    .returns<TemplateRow[]>();
  return error ? { data: null, error } : { data: data ?? [], error: null };
}

export async function insertPrescriptionTemplate(clinicId: string, row: Omit<TemplateRow, 'id'>): Promise<void> {
  const { error } = await backend().from('prescription_templates').insert({ id: crypto.randomUUID(), clinic_id: clinicId, ...row });
  if (error) throw error;
}

export async function deletePrescriptionTemplate(clinicId: string, id: string): Promise<void> {
  const { error } = await backend().from('prescription_templates').delete().eq('id', id).eq('clinic_id', clinicId);
  if (error) throw error;
}

export interface DictatedItem {
  name: string;
  quantity: number | null;
  unit: string;
  formula: number | null;
  administration: string;
  obs: string;
}

export interface Dictation {
  error?: string;
  items?: DictatedItem[];
  formulas?: { vehicle: string; dosage: string; days: number | null; perDay: number | null }[];
  instructions?: string;
}

/** The server's reading of a dictated or pasted prescription (rules only; shown for checking). */
export async function organiseDictation(text: string): Promise<Dictation> {
  const { data, error } = await backend().functions.invoke<Dictation>('receita-texto', { body: { text } });
  if (error) throw error;
  return data ?? {};
}

export interface StartMenu {
  id: string;
  name: string;
  pathology_id: string | null;
  pathologies: { name: string } | null;
}

export interface StartSources {
  /** The newest of the patient's 6 other prescriptions that has items. */
  last: LoadedPrescription | null;
  /** The patient's 5 newest menus, newest first. */
  menus: StartMenu[];
}

/** What the start suggestions stand on; a failure gives none (the suggestions fail silently). */
export async function startSources(clinicId: string, patientId: string, exceptId: string): Promise<BackendAnswer<StartSources>> {
  const none = { data: { last: null, menus: [] }, error: null };
  try {
    const [others, menus] = await Promise.all([
      backend()
        .from('prescriptions')
        .select(`${rowColumns}, prescription_items(${itemColumns})`)
        .eq('clinic_id', clinicId)
        .eq('patient_id', patientId)
        .neq('id', exceptId)
        .order('issued_on', { ascending: false })
        .order('created_at', { ascending: false })
        .limit(6)
        .returns<(PrescriptionRow & { prescription_items: ItemRow[] })[]>(),
      backend()
        .from('menus')
        .select('id, name, pathology_id, pathologies(name)')
        .eq('clinic_id', clinicId)
        .eq('patient_id', patientId)
        .eq('is_template', false)
        .order('updated_at', { ascending: false })
        .limit(5)
        .returns<StartMenu[]>(),
    ]);
    const withItems = (others.data ?? []).find((row) => row.prescription_items.length > 0);
    const last = withItems
      ? { row: withItems, items: [...withItems.prescription_items].sort((a, b) => a.position - b.position) }
      : null;
    return { data: { last, menus: menus.data ?? [] }, error: null };
  } catch {
    return none;
  }
}

/**
 * The prescriptions of a protocol, one per formula, each row then its items; answers their ids in
 * order. A failure removes the ones this call made, so no half-made prescription stays behind.
 */
export async function createProtocolPrescriptions(clinicId: string, patientId: string, today: string, drafts: readonly ProtocolPrescriptionDraft[]): Promise<string[]> {
  const made: string[] = [];
  try {
    for (const draft of drafts) {
      const id = crypto.randomUUID();
      const { error } = await backend().from('prescriptions').insert({ id, clinic_id: clinicId, patient_id: patientId, issued_on: today, ...draft.row });
      if (error) throw error;
      made.push(id);
      const saved = await rpc('save_prescription_items', { p_prescription_id: id, p_items: draft.items });
      if (saved.error) throw saved.error;
    }
    return made;
  } catch (failure) {
    await Promise.all(made.map((id) => deletePrescription(clinicId, patientId, id).catch(() => undefined)));
    throw failure;
  }
}
