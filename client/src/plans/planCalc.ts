// The plan's figures, all from the engine: each menu's composition, the plan's day amounts and the
// rotation schedule. Shared by the plan screen and its print.
import {
  compose,
  planDailyAmounts,
  rotationCalendar,
  type Composition,
  type FoodMap,
  type PatientInput,
  type PlanDailyAmounts,
  type PlanMode,
  type RotationCalendar,
} from '../engine';
import type { Engine } from '../ui/hooks/useEngine';
import type { FoodsIndex, FoodValues } from '../foods/foodsData';
import type { SourceMenu } from './plansData';

export function foodMapOf(menus: readonly SourceMenu[], index: FoodsIndex, values: Map<string, FoodValues>): FoodMap {
  const foods: FoodMap = {};
  for (const source of menus) {
    for (const item of source.items) {
      foods[item.food_id] ??= { id: item.food_id, name: index.byId.get(item.food_id)?.name ?? '', per100g: values.get(item.food_id) ?? {} };
    }
  }
  return foods;
}

/** Each menu's composition by id; a menu the engine refuses is left out. */
export function menuCompositions(engine: Engine, patient: PatientInput, menus: readonly SourceMenu[], foods: FoodMap): Map<string, Composition> {
  const found = new Map<string, Composition>();
  for (const { menu, items } of menus) {
    const answer = engine.calculate(
      () => compose({ patient, menu: { id: menu.id, patientId: patient.id, items: items.map((item) => ({ foodId: item.food_id, grams: item.grams })) }, foods, options: { atwater: menu.atwater } }),
      patient.id,
    );
    if (answer?.result) found.set(menu.id, answer.result);
  }
  return found;
}

export interface SelectedMenu {
  source: SourceMenu;
  sharePct: number | null;
  days: number | null;
}

export interface PlanFigures {
  amounts: PlanDailyAmounts | null;
  /** The engine's refusal, as the user reads it. */
  error: string | null;
}

export function planFigures(
  engine: Engine,
  patientId: string,
  mode: PlanMode,
  dailyKcal: number | null,
  mealsPerDay: number | null,
  daysPerMenu: boolean,
  selected: readonly SelectedMenu[],
  compositions: Map<string, Composition>,
): PlanFigures {
  if (dailyKcal === null || !(dailyKcal > 0) || selected.length === 0) return { amounts: null, error: null };
  const answer = engine.calculate(
    () =>
      planDailyAmounts({
        patientId,
        mode,
        dailyKcal,
        menus: selected.map(({ source, sharePct, days }) => {
          const composition = compositions.get(source.menu.id);
          return {
            menuId: source.menu.id,
            patientId: source.menu.patient_id ?? '',
            energyKcal: composition?.energyKcal ?? 0,
            totalGrams: composition?.totalGrams ?? 0,
            mealsPerDay: mealsPerDay ?? source.menu.meals_per_day,
            sharePct: mode === 'combinado' ? sharePct : null,
            fixedGramsPerDay: source.menu.portion_grams === null ? null : Number(source.menu.portion_grams),
            days: daysPerMenu ? days : null,
          };
        }),
      }),
    patientId,
  );
  if (!answer) return { amounts: null, error: null };
  return answer.error ? { amounts: null, error: answer.error } : { amounts: answer.result, error: null };
}

export function planCalendar(
  engine: Engine,
  patientId: string,
  menuCount: number,
  rotationDays: number | null,
  daysPerMenu: readonly number[] | null,
  startDate: string | null,
): { calendar: RotationCalendar | null; error: string | null } {
  const answer = engine.calculate(() => rotationCalendar({ patientId, menuCount, rotationDays, daysPerMenu: daysPerMenu ? [...daysPerMenu] : null, startDate }), patientId);
  if (!answer) return { calendar: null, error: null };
  return answer.error ? { calendar: null, error: answer.error } : { calendar: answer.result, error: null };
}
