// "Nutrientes do plano": the plan's day composed as one recipe by the engine, evaluated against the
// plan's requirement profile adjusted by the patient's diseases and the union of the menus' accepted
// disease targets, and shown with the menu editor's nutrient table in plan mode. Percentages typed
// here are only tried out (the plan does not store them); "Receituário" makes the prescription of
// the plan's patient and comes back here.
import { useDeferredValue, useMemo, useState } from 'react';
import { compose, planAverageDay, supplementedRatios, type FoodMap, type PatientInput, type PlanDailyAmounts, type RequirementProfile, type Species } from '../../engine';
import { errorText } from '../../errors/errorText';
import { nutrientChain } from '../../menus/results/nutrientChain';
import { NutrientTable } from '../../menus/results/NutrientTable';
import { gapPrescription, type FormulaItem } from '../../menus/results/prescriptionRows';
import type { StoredPcts } from '../../menus/results/supplementPcts';
import { prescriptionPath } from '../../prescriptions/wayBack';
import { Alert } from '../../ui/Alert';
import { useEngine } from '../../ui/hooks/useEngine';
import { createPlanPrescriptions, type SourceMenu } from '../plansData';

const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : []);

export interface PlanNutrientsProps {
  patient: PatientInput;
  species: Species;
  lifeStage: string;
  diseases: unknown;
  planId: string;
  amounts: PlanDailyAmounts;
  menus: readonly SourceMenu[];
  foods: FoodMap;
  profile: RequirementProfile | null;
  note: string;
  /** Saves pending plan changes before leaving; false when the save failed. */
  save(): Promise<boolean>;
  onOpen(path: string): void;
}

export function PlanNutrients(props: PlanNutrientsProps) {
  const { patient, species, planId, menus, foods, profile } = props;
  const engine = useEngine();
  const [pcts, setPcts] = useState<StoredPcts | null>(null);
  // Typing a share redraws the menus table at once; the day's table follows a moment later. Each
  // calculation answers a new object: the figures themselves say whether anything changed.
  const figures = useDeferredValue(JSON.stringify(props.amounts));
  const menuKey = menus.map(({ menu }) => menu.id).join();
  const diseases = textList(props.diseases);
  const accepted = [...new Set(menus.flatMap(({ menu }) => textList(menu.disease_applied)))];

  const day = useMemo(() => {
    const amounts = JSON.parse(figures) as PlanDailyAmounts;
    const itemsByMenuId = Object.fromEntries(menus.map(({ menu, items }) => [menu.id, items.map((item) => ({ foodId: item.food_id, grams: item.grams }))]));
    const recipe = engine.calculate(() => planAverageDay({ id: planId, amounts, itemsByMenuId }), patient.id);
    if (!recipe) return null;
    if (!recipe.result) return { error: recipe.error };
    // The day is counted with the energy factors of its menus (the first one's when they differ),
    // so its kcal agree with the menus table above.
    const atwater = menus[0]?.menu.atwater === 'modificado' ? 'modificado' : 'padrao';
    const composed = engine.calculate(() => compose({ patient, menu: recipe.result, foods, options: { atwater } }), patient.id);
    if (!composed?.result) return { error: composed?.error ?? null };
    return { composition: composed.result, items: recipe.result.items };
  }, [figures, menuKey, foods, engine.ready]); // eslint-disable-line react-hooks/exhaustive-deps

  const chain = useMemo(() => {
    if (!day || 'error' in day || !profile || !(day.composition.energyKcal > 0)) return null;
    return nutrientChain(engine, {
      patient: { id: patient.id, species, life_stage: props.lifeStage },
      recipeId: planId,
      profile,
      diseases,
      accepted,
      composition: day.composition,
      dayKcal: day.composition.energyKcal,
      foods,
      items: day.items,
      pcts,
    });
  }, [day, profile, pcts, diseases.join(), accepted.join()]); // eslint-disable-line react-hooks/exhaustive-deps

  const failure = (day && 'error' in day ? day.error : null) ?? (chain && 'error' in chain ? chain.error : null);
  if (failure) return <Alert tone="warn">{failure}</Alert>;
  if (!day || 'error' in day || !chain || 'error' in chain || !profile) return null;

  const prescribe = async (items: FormulaItem[]): Promise<string | null> => {
    if (!(await props.save())) return null;
    const answer = await createPlanPrescriptions(planId, [gapPrescription(items)]);
    if (answer.error || !answer.data?.[0]) return errorText(answer.error);
    props.onOpen(prescriptionPath(patient.id, answer.data[0], { kind: 'plano', planId }));
    return null;
  };

  return (
    <div className="pd-plan-day">
      <p className="pd-muted">{props.note}</p>
      <NutrientTable
        mode="plan"
        rows={chain.rows}
        profileName={profile.name}
        dayKcal={day.composition.energyKcal}
        pcts={pcts}
        outOfRange={chain.outOfRange}
        changes={chain.changes.filter((change) => change.applied)}
        conflicts={chain.conflicts}
        accepted={accepted}
        caP={chain.caP ? { ratio: chain.caP.ratio, status: chain.caP.status } : null}
        ratios={{ menu: chain.evaluation.ratios, supplemented: engine.calculate(() => supplementedRatios({ rows: chain.rows }))?.result ?? {} }}
        amino={chain.amino}
        protein={chain.protein}
        excluded={new Set()}
        composition={day.composition}
        foods={foods}
        items={day.items}
        onPctsChange={setPcts}
        onPrescribe={prescribe}
      />
    </div>
  );
}
