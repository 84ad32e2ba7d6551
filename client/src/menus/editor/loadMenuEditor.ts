// Everything the editor reads before it can show the menu, in the order the load errors are told.
import type { PathologyOption } from '../parameters';
import { foodsIndex, foodValues, resolveArchivedFoods, type FoodsIndex, type FoodValues } from '../../foods/foodsData';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
import { distributionPathologies, openMenu, patientMenus, requirementChoices, type MenuListEntry, type OpenedMenu, type RequirementProfileOption } from '../menusData';

export interface Loaded {
  patient: PagePatient;
  weights: PageWeight[];
  opened: OpenedMenu;
  index: FoodsIndex;
  values: Map<string, FoodValues>;
  profiles: RequirementProfileOption[];
  standard: string | null;
  others: MenuListEntry[];
  pathologies: PathologyOption[];
}

export async function loadMenuEditor(clinicId: string, patientId: string, menuId: string): Promise<{ data: Loaded | null; error: unknown }> {
  const page = await patientPage(clinicId, patientId);
  if (page.error) return { data: null, error: page.error };
  const opened = await openMenu(clinicId, patientId, menuId, page.data?.patient != null);
  if (opened.error || !opened.data) return { data: null, error: opened.error };
  const index = await foodsIndex(clinicId);
  if (index.error || !index.data) return { data: null, error: index.error };
  const resolved = await resolveArchivedFoods(index.data, opened.data.items.map((item) => item.food_id));
  const values = await foodValues(opened.data.items.map((item) => item.food_id));
  if (values.error || !values.data) return { data: null, error: values.error };
  const patient = page.data!.patient!;
  const [choices, others, pathologies] = await Promise.all([requirementChoices(clinicId, patient.species), patientMenus(clinicId, patientId), distributionPathologies(clinicId, patient.species)]);
  if (choices.error || !choices.data) return { data: null, error: choices.error };
  if (pathologies.error) return { data: null, error: pathologies.error };
  return {
    data: { patient, weights: page.data!.weights, opened: opened.data, index: resolved.data ?? index.data, values: values.data, ...choices.data, others: others.data ?? [], pathologies: pathologies.data ?? [] },
    error: null,
  };
}
