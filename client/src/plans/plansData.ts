// The plans area's only door to the backend: a patient's plans, a plan with its menus and all the
// patient's menus (items, foods and values), the plan's save and the print's extra reads.
import { backend } from '../backend/client';
import { rpc } from '../backend/rpc';
import type { TableRows } from '../backend/generated';
import type { CookingFactor, RequirementProfile } from '../engine';
import { chooseProfile } from '../menus/menuEditor';
import { requirementChoices } from '../menus/menusData';
import { foodValues, resolveArchivedFoods, type FoodsIndex, type FoodValues } from '../foods/foodsData';
import { markForTranslation as m, preferSpanish, spanishColumns } from '../i18n';
import { patientPage, type PagePatient, type PageWeight } from '../patients/patientsData';
import type { BackendAnswer } from '../ui/hooks/useRows';

export type PlanRow = TableRows['food_plans'];
export type PlanMenuRow = Pick<TableRows['food_plan_menus'], 'menu_id' | 'share_pct' | 'position' | 'days'>;
export type PlanMenuSource = TableRows['menus'];

export interface PlanListEntry {
  id: string;
  name: string;
  mode: PlanRow['mode'];
  updated_at: string;
  menuCount: number;
}

/** The patient's plans, newest first, each with how many menus it holds. */
export async function patientPlans(clinicId: string, patientId: string): Promise<BackendAnswer<PlanListEntry[]>> {
  const plans = await backend()
    .from('food_plans')
    .select('id, name, mode, updated_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('updated_at', { ascending: false })
    .returns<Omit<PlanListEntry, 'menuCount'>[]>();
  if (plans.error) return { data: null, error: plans.error };
  const rows = plans.data ?? [];
  if (rows.length === 0) return { data: [], error: null };
  const links = await backend()
    .from('food_plan_menus')
    .select('plan_id')
    .eq('clinic_id', clinicId)
    .in('plan_id', rows.map((row) => row.id))
    .returns<{ plan_id: string }[]>();
  if (links.error) return { data: null, error: links.error };
  const counts = new Map<string, number>();
  for (const link of links.data ?? []) counts.set(link.plan_id, (counts.get(link.plan_id) ?? 0) + 1);
  return { data: rows.map((row) => ({ ...row, menuCount: counts.get(row.id) ?? 0 })), error: null };
}

/** A new plan in rotation mode; its target from the patient's most recently updated menu. */
export async function createPlan(clinicId: string, patientId: string, name: string): Promise<BackendAnswer<string>> {
  const latest = await backend()
    .from('menus')
    .select('target_kcal')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('updated_at', { ascending: false })
    .limit(1)
    .returns<{ target_kcal: number | null }[]>();
  if (latest.error) return { data: null, error: latest.error };
  const target = Number(latest.data?.[0]?.target_kcal ?? 0);
  const id = crypto.randomUUID();
  const { error } = await backend()
    .from('food_plans')
    .insert({ id, clinic_id: clinicId, patient_id: patientId, name, mode: 'escolha', target_kcal: target > 0 ? target : null });
  return error ? { data: null, error } : { data: id, error: null };
}

export class PlanLoadError extends Error {}

export const planLoadErrors = {
  patient: m('Paciente não encontrado nesta clínica.'),
  plan: m('Plano não encontrado nesta clínica.'),
  otherPatient: m('Este plano não pertence a este paciente.'),
  notSaved: m('O plano não foi salvo: ele não foi encontrado (pode ter sido excluído). Recarregue a página.'),
  notDeleted: m('O plano não foi excluído: ele não foi encontrado nesta clínica.'),
  menuNotSaved: m('O cardápio não foi salvo: ele não foi encontrado (pode ter sido excluído). Recarregue a página.'),
} as const;

export interface SourceMenu {
  menu: PlanMenuSource;
  items: { food_id: string; grams: number }[];
}

export interface OpenedPlan {
  patient: PagePatient;
  weights: PageWeight[];
  plan: PlanRow;
  planMenus: PlanMenuRow[];
  /** Every menu of the patient, newest first. */
  menus: SourceMenu[];
  index: FoodsIndex;
  values: Map<string, FoodValues>;
}

/** The patient's menus with their items; only this patient's menus of this clinic ever come back. */
async function menusWithItems(clinicId: string, patientId: string): Promise<BackendAnswer<SourceMenu[]>> {
  const menus = await backend()
    .from('menus')
    .select('*')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('updated_at', { ascending: false })
    .returns<PlanMenuSource[]>();
  if (menus.error) return { data: null, error: menus.error };
  const rows = (menus.data ?? []).filter((row) => row.clinic_id === clinicId && row.patient_id === patientId);
  if (rows.length === 0) return { data: [], error: null };
  const items = await backend()
    .from('menu_items')
    .select('menu_id, food_id, grams, position')
    .eq('clinic_id', clinicId)
    .in('menu_id', rows.map((row) => row.id))
    .order('position')
    .returns<{ menu_id: string; food_id: string; grams: number }[]>();
  if (items.error) return { data: null, error: items.error };
  return {
    data: rows.map((menu) => ({
      menu,
      items: (items.data ?? []).filter((item) => item.menu_id === menu.id).map((item) => ({ food_id: item.food_id, grams: Number(item.grams) })),
    })),
    error: null,
  };
}

/**
 * Only the given foods as an index (names, kinds, groups), without reading the clinic's whole
 * list: the plan screens and prints never search, so they need no more than the menus' foods.
 */
export function foodsByIds(clinicId: string, ids: readonly string[]): Promise<BackendAnswer<FoodsIndex>> {
  return resolveArchivedFoods({ clinicId, entries: [], byId: new Map(), rows: [] }, ids);
}

/** Everything the plan screen and print read; the three refusals name what is wrong. */
export async function openPlan(clinicId: string, patientId: string, planId: string): Promise<BackendAnswer<OpenedPlan>> {
  const page = await patientPage(clinicId, patientId);
  if (page.error) return { data: null, error: page.error };
  if (!page.data?.patient) return { data: null, error: new PlanLoadError(planLoadErrors.patient) };
  const plan = await backend().from('food_plans').select('*').eq('clinic_id', clinicId).eq('id', planId).maybeSingle<PlanRow>();
  if (plan.error) return { data: null, error: plan.error };
  if (!plan.data) return { data: null, error: new PlanLoadError(planLoadErrors.plan) };
  if (plan.data.patient_id !== patientId) return { data: null, error: new PlanLoadError(planLoadErrors.otherPatient) };
  const [links, menus] = await Promise.all([
    backend()
      .from('food_plan_menus')
      .select('menu_id, share_pct, position, days')
      .eq('clinic_id', clinicId)
      .eq('plan_id', planId)
      .order('position')
      .returns<PlanMenuRow[]>(),
    menusWithItems(clinicId, patientId),
  ]);
  if (links.error) return { data: null, error: links.error };
  if (menus.error || !menus.data) return { data: null, error: menus.error };
  const foodIds = menus.data.flatMap((menu) => menu.items.map((item) => item.food_id));
  const [index, values] = await Promise.all([foodsByIds(clinicId, foodIds), foodValues(foodIds)]);
  if (index.error || !index.data) return { data: null, error: index.error };
  if (values.error || !values.data) return { data: null, error: values.error };
  return {
    data: {
      patient: page.data.patient,
      weights: page.data.weights,
      plan: { ...plan.data, target_kcal: plan.data.target_kcal === null ? null : Number(plan.data.target_kcal) },
      planMenus: (links.data ?? []).map((row) => ({ ...row, share_pct: row.share_pct === null ? null : Number(row.share_pct) })),
      menus: menus.data,
      index: index.data,
      values: values.data,
    },
    error: null,
  };
}

export type PlanChanges = Pick<PlanRow, 'name' | 'mode' | 'rotation_days' | 'meals_per_day' | 'starts_on' | 'notes' | 'lead_text'> & {
  target_kcal?: number;
};

export interface SavedPlanMenu {
  menu_id: string;
  share_pct: number | null;
  days: number | null;
}

/** The row first, then the whole menu list; an update that matches no row is a failure. */
export async function savePlan(clinicId: string, patientId: string, planId: string, changes: PlanChanges, menus: readonly SavedPlanMenu[]): Promise<BackendAnswer<string>> {
  const updated = await backend()
    .from('food_plans')
    .update(changes)
    .eq('id', planId)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .select('id, updated_at')
    .returns<{ id: string; updated_at: string }[]>();
  if (updated.error) return { data: null, error: updated.error };
  if (!updated.data || updated.data.length === 0) return { data: null, error: new PlanLoadError(planLoadErrors.notSaved) };
  const saved = await rpc('save_food_plan_menus', { p_plan_id: planId, p_menus: menus });
  if (saved.error) return { data: null, error: saved.error };
  return { data: updated.data[0]!.updated_at, error: null };
}

export async function deletePlan(clinicId: string, planId: string): Promise<BackendAnswer<null>> {
  const { data, error } = await backend().from('food_plans').delete().eq('clinic_id', clinicId).eq('id', planId).select('id').returns<{ id: string }[]>();
  if (error) return { data: null, error };
  if (!data || data.length === 0) return { data: null, error: new PlanLoadError(planLoadErrors.notDeleted) };
  return { data: null, error: null };
}

/** Food id → its cooking factors (foods without one are left out). */
export async function cookingFactors(ids: readonly string[]): Promise<BackendAnswer<Record<string, CookingFactor>>> {
  const unique = [...new Set(ids)];
  if (unique.length === 0) return { data: {}, error: null };
  const { data, error } = await backend()
    .from('food_cooking_factors')
    .select('food_id, fcy, fc, validated')
    .in('food_id', unique)
    .returns<{ food_id: string; fcy: number | null; fc: number | null; validated: boolean }[]>();
  if (error) return { data: null, error };
  const factors: Record<string, CookingFactor> = {};
  for (const row of data ?? []) {
    factors[row.food_id] = { fcy: row.fcy === null ? null : Number(row.fcy), fc: row.fc === null ? null : Number(row.fc), validated: Boolean(row.validated) };
  }
  return { data: factors, error: null };
}

/** The menu's single-meal items, stored at once (null when none). */
export async function saveOnceItems(clinicId: string, patientId: string, menuId: string, once: readonly string[]): Promise<BackendAnswer<null>> {
  const { data, error } = await backend()
    .from('menus')
    .update({ print_options: once.length > 0 ? { once: [...once] } : null })
    .eq('id', menuId)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .select('id')
    .returns<{ id: string }[]>();
  if (error) return { data: null, error };
  if (!data || data.length === 0) return { data: null, error: new PlanLoadError(planLoadErrors.menuNotSaved) };
  return { data: null, error: null };
}

/**
 * The plan's requirement profile: that of the first selected menu that has one, else the
 * clinic's standard profile for the patient's stage (else the first of the species).
 */
export async function planRequirementProfile(clinicId: string, species: string, stage: string, menuProfileId: string | null): Promise<BackendAnswer<RequirementProfile | null>> {
  let profileId = menuProfileId;
  let name = '';
  const choices = await requirementChoices(clinicId, species);
  if (choices.error || !choices.data) return { data: null, error: choices.error };
  if (!profileId) profileId = chooseProfile(choices.data.profiles, stage, null, choices.data.standard).id;
  if (!profileId) return { data: null, error: null };
  name = choices.data.profiles.find((profile) => profile.id === profileId)?.name ?? '';
  const { data, error } = await backend()
    .from('requirement_values')
    .select('nutrient_code, min_per_1000kcal, max_per_1000kcal, position')
    .eq('profile_id', profileId)
    .order('position')
    .returns<{ nutrient_code: string; min_per_1000kcal: number | null; max_per_1000kcal: number | null }[]>();
  if (error) return { data: null, error };
  const per1000kcal: RequirementProfile['per1000kcal'] = {};
  for (const row of data ?? []) {
    per1000kcal[row.nutrient_code] = {
      ...(row.min_per_1000kcal === null ? {} : { min: Number(row.min_per_1000kcal) }),
      ...(row.max_per_1000kcal === null ? {} : { max: Number(row.max_per_1000kcal) }),
    };
  }
  return { data: { id: profileId, name, per1000kcal }, error: null };
}

/** The menu's label form, stored as given (already trimmed, empty keys dropped). */
export async function saveLabelInfo(clinicId: string, patientId: string, menuId: string, info: Record<string, string>): Promise<BackendAnswer<null>> {
  const clean = Object.fromEntries(Object.entries(info).map(([key, value]) => [key, value.trim()]).filter(([, value]) => value));
  const { data, error } = await backend()
    .from('menus')
    .update({ label_info: Object.keys(clean).length > 0 ? clean : null })
    .eq('id', menuId)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .select('id')
    .returns<{ id: string }[]>();
  if (error) return { data: null, error };
  if (!data || data.length === 0) return { data: null, error: new PlanLoadError(planLoadErrors.menuNotSaved) };
  return { data: null, error: null };
}

/** The name of the menu's distribution pathology (Spanish in the Spanish interface), or null. */
export async function pathologyName(pathologyId: string | null): Promise<BackendAnswer<string | null>> {
  if (!pathologyId) return { data: null, error: null };
  const { data, error } = await backend()
    .from('pathologies')
    .select(spanishColumns('id, name', 'name'))
    .eq('id', pathologyId)
    .limit(1)
    .returns<{ id: string; name: string }[]>();
  if (error) return { data: null, error };
  const row = data?.[0];
  return { data: row ? preferSpanish(row, 'name').name : null, error: null };
}

/** The label data of the clinic's most recently updated other menu that has some. */
export async function latestLabelInfo(clinicId: string, exceptMenuId: string): Promise<BackendAnswer<unknown>> {
  const { data, error } = await backend()
    .from('menus')
    .select('id, label_info')
    .eq('clinic_id', clinicId)
    .neq('id', exceptMenuId)
    .not('label_info', 'is', null)
    .order('updated_at', { ascending: false })
    .limit(1)
    .returns<{ id: string; label_info: unknown }[]>();
  if (error) return { data: null, error };
  return { data: data?.[0]?.label_info ?? null, error: null };
}

/** The prescription(s) of the plan's day: the server writes them for the plan's patient, without a
 *  menu reference or diet snapshot. */
export async function createPlanPrescriptions(planId: string, prescriptions: unknown[]): Promise<BackendAnswer<string[]>> {
  const { data, error } = await rpc('create_menu_prescriptions', { p_plan_id: planId, p_prescriptions: prescriptions });
  return error ? { data: null, error } : { data: (data as { ids: string[] }).ids, error: null };
}
