// The prescriptions area's only door to the backend: a prescription with its items, the
// patient's list, saving (the row, then the items through save_prescription_items), repeating,
// deleting, and the catalog and linked pathologies kept for 5 minutes per clinic.
import { backend } from '../backend/client';
import { rpc } from '../backend/rpc';
import { loadCatalog, loadLinks, loadPathologies, type LinkRow } from '../catalog/catalogData';
import type { KeyedRow, PathologyRow } from '../catalog/catalog';
import type { CheckedItems, DietSnapshot, DoseCapResult, NutraAlertRule, NutraCapRule, PrescriptionAlert, TotalIntake } from '../engine/safety';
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

export interface Prescriber {
  userId: string | null;
  fullName: string | null;
  crmv: string | null;
}

/** Who last saved the prescription: the professional its print names, whoever prints it. */
export async function prescriptionPrescriber(clinicId: string, id: string): Promise<BackendAnswer<Prescriber>> {
  const row = await backend().from('prescriptions').select('id, prescribed_by').eq('id', id).eq('clinic_id', clinicId).maybeSingle<{ id: string; prescribed_by: string | null }>();
  if (row.error) return { data: null, error: row.error };
  const userId = row.data?.id === id ? row.data.prescribed_by : null;
  if (!userId) return { data: { userId: null, fullName: null, crmv: null }, error: null };
  const profile = await backend().from('profiles').select('user_id, full_name, crmv').eq('user_id', userId).maybeSingle<{ user_id: string; full_name: string | null; crmv: string | null }>();
  const person = !profile.error && profile.data?.user_id === userId ? profile.data : null;
  return { data: { userId, fullName: person?.full_name ?? null, crmv: person?.crmv ?? null }, error: null };
}

/** Publishes the printed copy and answers its code; the server rebuilds the copy from the stored rows. */
export async function publishVerification(id: string, snapshot: unknown): Promise<string> {
  const { data, error } = await rpc('rx_publish_verification', { p_rx: id, p_snapshot: snapshot });
  if (error) throw error;
  if (typeof data !== 'string' || !/^[0-9A-F]{8,20}$/.test(data)) throw new Error(t('Código de conferência inválido.'));
  return data;
}

export interface PrintedPrescription {
  loaded: LoadedPrescription;
  prescriber: Prescriber;
}

/** Several prescriptions of one patient for a joint print, in the order given; a missing one is left out. */
export async function loadJointPrint(clinicId: string, patientId: string, ids: readonly string[]): Promise<BackendAnswer<PrintedPrescription[]>> {
  const answers = await Promise.all(ids.map(async (id) => [await loadPrescription(clinicId, patientId, id), await prescriptionPrescriber(clinicId, id)] as const));
  const printed: PrintedPrescription[] = [];
  for (const [rx, prescriber] of answers) {
    const error = rx.error ?? prescriber.error;
    if (error) return { data: null, error };
    if (rx.data && prescriber.data) printed.push({ loaded: rx.data, prescriber: prescriber.data });
  }
  return { data: printed, error: null };
}

export interface OwnerText {
  id: string;
  tutor_text: string | null;
  tutor_text_es: string | null;
}

/** The owner texts of the prescribed catalog rows. */
export async function ownerTexts(ids: readonly string[]): Promise<BackendAnswer<OwnerText[]>> {
  if (ids.length === 0) return { data: [], error: null };
  const { data, error } = await backend().from('nutraceuticals').select('id, tutor_text, tutor_text_es').in('id', [...new Set(ids)]);
  if (error) return { data: null, error };
  return { data: (data ?? []) as OwnerText[], error: null };
}

export interface LiveRxLink {
  token: string;
  plan: unknown;
  expires_at: string;
}

/** The newest owner link of this prescription that was not turned off, or null. */
export async function newestRxLink(clinicId: string, patientId: string, rxId: string): Promise<LiveRxLink | null> {
  const { data, error } = await backend()
    .from('tutor_links')
    .select('token, plan, expires_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .eq('source_id', rxId)
    .eq('kind', 'receita')
    .is('revoked_at', null)
    .order('created_at', { ascending: false })
    .limit(1);
  if (error) throw error;
  return ((data ?? [])[0] as LiveRxLink | undefined) ?? null;
}

export interface SafetyListRow {
  code: string;
  name: string;
  name_es: string | null;
}

export interface SafetyRules {
  alerts: (NutraAlertRule & { message_es: string | null; conduct_es: string | null })[];
  caps: (NutraCapRule & { message_es: string | null; conduct_es: string | null })[];
  conditions: SafetyListRow[];
  drugs: SafetyListRow[];
  reviewer: boolean;
}

let safetyRules: Promise<SafetyRules> | null = null;

async function readSafetyRules(): Promise<SafetyRules> {
  const [alerts, caps, conditions, drugs, reviewer] = await Promise.all([
    backend().from('nutra_alerts').select('id, nutra_name, target, target_codes, species, severity, message, message_es, conduct, conduct_es, from_velmo, reference, url, review_status, active').eq('active', true).limit(5000),
    backend().from('nutra_caps').select('id, nutra_names, species, max_amount, unit, basis, severity, message, message_es, conduct, conduct_es, from_velmo, reference, url, review_status, active').eq('active', true).limit(5000),
    backend().from('nutra_conditions').select('code, name, name_es').order('position').order('name'),
    backend().from('nutra_drugs').select('code, name, name_es').order('position').order('name'),
    rpc('am_content_reviewer', {}),
  ]);
  const error = alerts.error ?? caps.error ?? conditions.error ?? drugs.error;
  if (error) throw error;
  return {
    alerts: (alerts.data ?? []) as SafetyRules['alerts'],
    caps: (caps.data ?? []) as SafetyRules['caps'],
    conditions: (conditions.data ?? []) as SafetyListRow[],
    drugs: (drugs.data ?? []) as SafetyListRow[],
    reviewer: !reviewer.error && reviewer.data === true,
  };
}

/** The rule tables, the lists and the reviewer flag, read once; a failed read is tried again next time. */
export function loadSafetyRules(): Promise<SafetyRules> {
  if (!safetyRules) {
    safetyRules = readSafetyRules();
    safetyRules.catch(() => {
      safetyRules = null;
    });
  }
  return safetyRules;
}

export function forgetSafetyRules(): void {
  safetyRules = null;
}

export interface PatientSafety {
  conditions: string[];
  drugs: string[];
  dietSnapshot: DietSnapshot | null;
}

const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((code): code is string => typeof code === 'string') : []);

/** The patient's marked conditions and drugs, and the prescription's diet snapshot. */
export async function loadPatientSafety(clinicId: string, patientId: string, rxId: string): Promise<BackendAnswer<PatientSafety>> {
  const [patient, rx] = await Promise.all([
    backend().from('patients').select('id, nutra_conditions, drugs').eq('clinic_id', clinicId).eq('id', patientId).maybeSingle<{ id: string; nutra_conditions: unknown; drugs: unknown }>(),
    backend().from('prescriptions').select('id, diet_snapshot').eq('clinic_id', clinicId).eq('id', rxId).maybeSingle<{ id: string; diet_snapshot: DietSnapshot | null }>(),
  ]);
  const error = patient.error ?? rx.error;
  if (error) return { data: null, error };
  return {
    data: { conditions: textList(patient.data?.nutra_conditions), drugs: textList(patient.data?.drugs), dietSnapshot: rx.data?.id === rxId ? rx.data.diet_snapshot : null },
    error: null,
  };
}

/** The patient row changes at once; the server accepts only listed codes. */
export async function savePatientSafety(clinicId: string, patientId: string, lists: { nutra_conditions: string[]; drugs: string[] }): Promise<void> {
  const { data, error } = await backend().from('patients').update(lists).eq('clinic_id', clinicId).eq('id', patientId).select('id');
  if (error) throw error;
  if (!data || data.length === 0) throw new Error(t('Paciente não encontrado nesta clínica.'));
}

export interface ServerSafety {
  checked: CheckedItems;
  alerts: PrescriptionAlert[];
  caps: DoseCapResult[];
  intake: TotalIntake | null;
}

/** The checks the server runs on the stored prescription. */
export async function serverSafety(rxId: string): Promise<BackendAnswer<ServerSafety>> {
  const { data, error } = await rpc('prescription_safety', { p_rx: rxId });
  if (error) return { data: null, error };
  return { data: data as ServerSafety, error: null };
}

/** A content reviewer publishes a rule awaiting validation; the cached rules are dropped. */
export async function publishRule(kind: 'alerta' | 'teto', id: string): Promise<void> {
  const { error } = await rpc('review_nutra_content', { p_kind: kind, p_ids: [id], p_status: 'publicado' });
  forgetSafetyRules();
  if (error) throw error;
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
