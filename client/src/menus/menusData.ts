// The menus area's only door to the backend: a patient's menus, the menu row and its items,
// blank menus and copies, and the save (row update, then the whole item list).
import { backend } from '../backend/client';
import { rpc } from '../backend/rpc';
import type { TableRows } from '../backend/generated';
import { markForTranslation as m, preferSpanish, spanishColumns } from '../i18n';
import type { PathologyOption } from './parameters';
import type { BackendAnswer } from '../ui/hooks/useRows';

export type MenuRow = TableRows['menus'];

export interface MenuItemRow {
  food_id: string;
  grams: number;
  position: number;
  price_per_100g: number | null;
}

export interface MenuListEntry {
  id: string;
  name: string;
  updated_at: string;
}

/** The patient's menus, newest first (the card and the editor's switcher). */
export async function patientMenus(clinicId: string, patientId: string): Promise<BackendAnswer<MenuListEntry[]>> {
  const { data, error } = await backend()
    .from('menus')
    .select('id, name, updated_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('updated_at', { ascending: false })
    .returns<MenuListEntry[]>();
  return { data, error };
}

export class MenuLoadError extends Error {}

export const loadErrors = {
  patient: m('Paciente não encontrado nesta clínica.'),
  menu: m('Cardápio não encontrado nesta clínica.'),
  otherPatient: m('Este cardápio não pertence a este paciente.'),
} as const;

export interface OpenedMenu {
  menu: MenuRow;
  items: MenuItemRow[];
}

/** The menu and its items; the three refusals name what is wrong. */
export async function openMenu(clinicId: string, patientId: string, menuId: string, patientFound: boolean): Promise<BackendAnswer<OpenedMenu>> {
  if (!patientFound) return { data: null, error: new MenuLoadError(loadErrors.patient) };
  const { data: menu, error } = await backend().from('menus').select('*').eq('clinic_id', clinicId).eq('id', menuId).maybeSingle<MenuRow>();
  if (error) return { data: null, error };
  if (!menu) return { data: null, error: new MenuLoadError(loadErrors.menu) };
  if (menu.patient_id !== patientId) return { data: null, error: new MenuLoadError(loadErrors.otherPatient) };
  const items = await backend()
    .from('menu_items')
    .select('food_id, grams, position, price_per_100g')
    .eq('clinic_id', clinicId)
    .eq('menu_id', menuId)
    .order('position')
    .returns<MenuItemRow[]>();
  if (items.error) return { data: null, error: items.error };
  return { data: { menu, items: (items.data ?? []).map((item) => ({ ...item, grams: Number(item.grams) })) }, error: null };
}

export type BlankMenuFields = Pick<MenuRow, 'target_kcal' | 'energy_factor' | 'weight_used_kg' | 'weight_basis' | 'requirement_profile_id' | 'supplement_pcts'>;

/** The supplementation percentages of the patient's most recently updated menu that has them. */
export async function lastSupplementPercentages(clinicId: string, patientId: string): Promise<BackendAnswer<MenuRow['supplement_pcts']>> {
  const { data, error } = await backend()
    .from('menus')
    .select('supplement_pcts')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .not('supplement_pcts', 'is', null)
    .order('updated_at', { ascending: false })
    .limit(1)
    .returns<{ supplement_pcts: MenuRow['supplement_pcts'] }[]>();
  return error ? { data: null, error } : { data: data?.[0]?.supplement_pcts ?? null, error: null };
}

/** A blank menu for the patient, named after how many it already has. */
export async function createBlankMenu(clinicId: string, patientId: string, name: string, fields: Partial<BlankMenuFields>): Promise<BackendAnswer<string>> {
  const id = crypto.randomUUID();
  const { error } = await backend()
    .from('menus')
    .insert({ id, clinic_id: clinicId, patient_id: patientId, name, atwater: 'padrao', meals_per_day: 2, ...fields });
  return error ? { data: null, error } : { data: id, error: null };
}

export class MenuNotSavedError extends Error {}

export const notSavedText = m('O cardápio não foi salvo: ele não foi encontrado (pode ter sido excluído). Recarregue a página.');

export type MenuChanges = Partial<Omit<MenuRow, 'id' | 'clinic_id' | 'patient_id' | 'created_at' | 'updated_at' | 'updated_by'>>;

export interface SavedItem {
  food_id: string;
  grams: number;
  price_per_100g: number | null;
}

/**
 * The row first, then the items. An update that matches no row is a failure, never a save: the
 * row must come back.
 */
export async function saveMenu(clinicId: string, patientId: string, menuId: string, changes: MenuChanges, items: readonly SavedItem[]): Promise<BackendAnswer<string>> {
  const updated = await backend()
    .from('menus')
    .update(changes)
    .eq('id', menuId)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .select('id, updated_at')
    .returns<{ id: string; updated_at: string }[]>();
  if (updated.error) return { data: null, error: updated.error };
  if (!updated.data || updated.data.length === 0) return { data: null, error: new MenuNotSavedError(notSavedText) };
  const saved = await rpc('save_menu_items', { p_menu_id: menuId, p_items: items });
  if (saved.error) return { data: null, error: saved.error };
  return { data: updated.data[0]!.updated_at, error: null };
}

export type CopyKind = 'modelo' | 'copia' | 'como_modelo';

/** A copy in one server transaction: the row and its items, or nothing. */
export async function copyMenu(sourceId: string, kind: CopyKind, patientId: string | null, name: string | null, fields: Partial<BlankMenuFields> = {}): Promise<BackendAnswer<{ id: string }>> {
  const { data, error } = await rpc('copy_menu', {
    p_new_id: crypto.randomUUID(),
    p_source: sourceId,
    p_patient: patientId,
    p_name: name,
    p_kind: kind,
    p_fields: fields,
  });
  return error ? { data: null, error } : { data: data as { id: string }, error: null };
}

/** A delete that removed no row is a failure: the menu is still there for someone. */
export async function deleteMenu(clinicId: string, menuId: string): Promise<BackendAnswer<null>> {
  const { data, error } = await backend().from('menus').delete().eq('clinic_id', clinicId).eq('id', menuId).select('id').returns<{ id: string }[]>();
  if (error) return { data: null, error };
  if (!data || data.length === 0) return { data: null, error: new MenuNotSavedError(notDeletedText) };
  return { data: null, error: null };
}

export const notDeletedText = m('O cardápio não foi excluído: ele não foi encontrado nesta clínica.');

/** A clinic product from the saved recipe; the server composes its values itself. */
export async function createCommercialProduct(menuId: string, name: string, nutrients: Record<string, number>): Promise<BackendAnswer<{ id: string }>> {
  const { data, error } = await rpc('create_commercial_product', { p_menu_id: menuId, p_name: name, p_nutrients: nutrients });
  return error ? { data: null, error } : { data: data as { id: string }, error: null };
}

export interface RequirementProfileOption {
  id: string;
  name: string;
  life_stage: string;
  source: string | null;
}

/** The species' active requirement profiles by name, and the clinic's standard table. */
export async function requirementChoices(clinicId: string, species: string): Promise<BackendAnswer<{ profiles: RequirementProfileOption[]; standard: string | null }>> {
  const [profiles, clinic] = await Promise.all([
    backend()
      .from('requirement_profiles')
      .select('id, name, life_stage, source')
      .eq('species', species)
      .eq('active', true)
      .order('name')
      .returns<RequirementProfileOption[]>(),
    backend().from('clinics').select('requirement_standard').eq('id', clinicId).maybeSingle<{ requirement_standard: string | null }>(),
  ]);
  const error = profiles.error ?? clinic.error;
  if (error) return { data: null, error };
  return { data: { profiles: profiles.data ?? [], standard: clinic.data?.requirement_standard ?? null }, error: null };
}

export interface TemplateOption {
  id: string;
  name: string;
  name_es: string | null;
  clinic_id: string;
  shared: boolean;
  foods: { food_id: string; grams: number }[];
}

/** The clinic's templates and those shared with every clinic, each with its foods. */
export async function templateOptions(clinicId: string): Promise<BackendAnswer<TemplateOption[]>> {
  const templates = await backend()
    .from('menus')
    .select('id, name, name_es, clinic_id, shared')
    .eq('is_template', true)
    .order('name')
    .returns<Omit<TemplateOption, 'foods'>[]>();
  if (templates.error) return { data: null, error: templates.error };
  const rows = (templates.data ?? []).filter((row) => row.clinic_id === clinicId || row.shared);
  if (rows.length === 0) return { data: [], error: null };
  const items = await backend()
    .from('menu_items')
    .select('menu_id, food_id, grams, position')
    .in('menu_id', rows.map((row) => row.id))
    .order('position')
    .returns<{ menu_id: string; food_id: string; grams: number }[]>();
  if (items.error) return { data: null, error: items.error };
  return {
    data: rows.map((row) => ({ ...row, foods: (items.data ?? []).filter((item) => item.menu_id === row.id).map((item) => ({ food_id: item.food_id, grams: Number(item.grams) })) })),
    error: null,
  };
}

/** The clinic's and the base pathologies of the species that carry a calorie distribution. */
export async function distributionPathologies(clinicId: string, species: string): Promise<BackendAnswer<PathologyOption[]>> {
  const { data, error } = await backend()
    .from('pathologies')
    .select(spanishColumns('id, name, species, protein_pct_min, protein_pct_max, fat_pct_min, fat_pct_max, carb_pct_min, carb_pct_max', 'name'))
    .or(`clinic_id.is.null,clinic_id.eq.${clinicId}`)
    .eq('active', true)
    .order('name')
    .limit(5000)
    .returns<(PathologyOption & { species: unknown })[]>();
  if (error) return { data: null, error };
  const rows = (data ?? [])
    .filter((row) => Array.isArray(row.species) && row.species.includes(species))
    .filter((row) => [row.protein_pct_min, row.protein_pct_max, row.fat_pct_min, row.fat_pct_max, row.carb_pct_min, row.carb_pct_max].some((v) => v !== null))
    .map((row) => preferSpanish(row, 'name'));
  return { data: rows, error: null };
}

/** A menu started from a clinic product: the product alone at 100 g, named after it. */
export async function createProductMenu(clinicId: string, patientId: string, product: { id: string; name: string }, fields: Partial<BlankMenuFields>): Promise<BackendAnswer<string>> {
  const made = await createBlankMenu(clinicId, patientId, product.name, fields);
  if (made.error || !made.data) return made;
  const saved = await rpc('save_menu_items', { p_menu_id: made.data, p_items: [{ food_id: product.id, grams: 100, price_per_100g: null }] });
  if (saved.error) {
    // An empty menu named after the product would read as made from it: take it back.
    await deleteMenu(clinicId, made.data);
    return { data: null, error: saved.error };
  }
  return made;
}

/** Deletes a template (the server decides who may; shared ones only food editors). */
export async function deleteTemplate(menuId: string): Promise<BackendAnswer<null>> {
  const { error } = await rpc('template_delete', { p_menu: menuId });
  return { data: null, error: error ?? null };
}

export interface ClinicTemplate {
  id: string;
  name: string;
  shared: boolean;
  updated_at: string;
  foods: { food_id: string; grams: number }[];
}

/** The clinic's own templates with their foods, by name. */
export async function clinicTemplates(clinicId: string): Promise<BackendAnswer<ClinicTemplate[]>> {
  const rows = await backend()
    .from('menus')
    .select('id, name, shared, updated_at')
    .eq('clinic_id', clinicId)
    .eq('is_template', true)
    .order('name')
    .returns<Omit<ClinicTemplate, 'foods'>[]>();
  if (rows.error) return { data: null, error: rows.error };
  const list = rows.data ?? [];
  if (list.length === 0) return { data: [], error: null };
  const items = await backend()
    .from('menu_items')
    .select('menu_id, food_id, grams, position')
    .eq('clinic_id', clinicId)
    .in('menu_id', list.map((row) => row.id))
    .order('position')
    .returns<{ menu_id: string; food_id: string; grams: number }[]>();
  if (items.error) return { data: null, error: items.error };
  return {
    data: list.map((row) => ({ ...row, foods: (items.data ?? []).filter((item) => item.menu_id === row.id).map((item) => ({ food_id: item.food_id, grams: Number(item.grams) })) })),
    error: null,
  };
}

/** A rename that changed no row is a failure (not the clinic's, or gone). */
export async function renameTemplate(clinicId: string, menuId: string, name: string): Promise<BackendAnswer<null>> {
  const { data, error } = await backend().from('menus').update({ name }).eq('id', menuId).eq('clinic_id', clinicId).eq('is_template', true).select('id').returns<{ id: string }[]>();
  if (error) return { data: null, error };
  if (!data || data.length === 0) return { data: null, error: new MenuNotSavedError(notSavedText) };
  return { data: null, error: null };
}

/** Platform operators only (decided on the server). */
export async function setTemplateShared(menuId: string, shared: boolean): Promise<BackendAnswer<null>> {
  const { error } = await rpc('admin_set_menu_shared', { p_menu: menuId, p_shared: shared });
  return { data: null, error: error ?? null };
}

/** Deletes one by one and stops at the first failure; answers how many went. */
export async function deleteTemplates(ids: readonly string[], remove: (id: string) => Promise<BackendAnswer<null>> = deleteTemplate): Promise<{ deleted: number; error: unknown }> {
  let deleted = 0;
  for (const id of ids) {
    const answer = await remove(id);
    if (answer.error) return { deleted, error: answer.error };
    deleted += 1;
  }
  return { deleted, error: null };
}

export interface RequirementValueRow {
  nutrient_code: string;
  min_per_1000kcal: number | null;
  max_per_1000kcal: number | null;
}

/** The bounds of a requirement profile, for the evaluation of the menu. */
export async function requirementValues(profileId: string): Promise<BackendAnswer<RequirementValueRow[]>> {
  const { data, error } = await backend()
    .from('requirement_values')
    .select('nutrient_code, min_per_1000kcal, max_per_1000kcal')
    .eq('profile_id', profileId)
    .order('nutrient_code')
    .returns<RequirementValueRow[]>();
  return error ? { data: null, error } : { data: data ?? [], error: null };
}

/** Prescriptions made from the menu with their items in one call; the server adds the diet snapshot. */
export async function createMenuPrescriptions(menuId: string, prescriptions: unknown[]): Promise<BackendAnswer<string[]>> {
  const { data, error } = await rpc('create_menu_prescriptions', { p_menu_id: menuId, p_prescriptions: prescriptions });
  return error ? { data: null, error } : { data: (data as { ids: string[] }).ids, error: null };
}

export interface EarlierPrescription {
  id: string;
  issued_on: string;
  source_menu_id: string | null;
}

/** The patient's last 12 prescriptions, newest first ("Anteriores:" under the nutrient table). */
export async function earlierPrescriptions(clinicId: string, patientId: string): Promise<BackendAnswer<EarlierPrescription[]>> {
  const { data, error } = await backend()
    .from('prescriptions')
    .select('id, issued_on, source_menu_id')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('issued_on', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(12)
    .returns<EarlierPrescription[]>();
  return error ? { data: null, error } : { data: data ?? [], error: null };
}

export interface MenuWithPcts {
  id: string;
  name: string;
  patient_id: string | null;
  is_template: boolean;
  supplement_pcts: unknown;
}

/** The clinic's 200 most recently updated menus with saved percentages: this patient's others and the templates. */
export async function menusWithPcts(clinicId: string, patientId: string, menuId: string): Promise<BackendAnswer<MenuWithPcts[]>> {
  const { data, error } = await backend()
    .from('menus')
    .select('id, name, patient_id, is_template, supplement_pcts')
    .eq('clinic_id', clinicId)
    .not('supplement_pcts', 'is', null)
    .order('updated_at', { ascending: false })
    .limit(200)
    .returns<MenuWithPcts[]>();
  if (error) return { data: null, error };
  return { data: (data ?? []).filter((menu) => menu.id !== menuId && (menu.is_template || menu.patient_id === patientId)), error: null };
}
