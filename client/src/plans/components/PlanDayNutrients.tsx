// "Nutrientes do plano" in a compact form: the plan's day composed as one recipe by the engine and
// evaluated against the plan's requirement profile, adjusted by the patient's diseases and the
// union of the menus' accepted disease targets. It stands in for the menu editor's nutrient table
// in plan mode until that table can be mounted here.
import { useDeferredValue, useMemo } from 'react';
import {
  applyDiseases,
  compose,
  evaluate,
  planAverageDay,
  type CheckStatus,
  type FoodMap,
  type PatientInput,
  type PlanDailyAmounts,
  type RequirementProfile,
  type Species,
} from '../../engine';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import type { SourceMenu } from '../plansData';

const statusLabels: Record<CheckStatus, string> = {
  abaixo: m('Abaixo'),
  acima: m('Acima'),
  adequado: m('Adequado'),
  sem_dado: m('Sem dado'),
  sem_referencia: m('Sem referência'),
};

const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : []);

export interface PlanDayNutrientsProps {
  patient: PatientInput;
  species: Species;
  diseases: unknown;
  planId: string;
  amounts: PlanDailyAmounts;
  menus: readonly SourceMenu[];
  foods: FoodMap;
  profile: RequirementProfile | null;
  note: string;
}

export function PlanDayNutrients(props: PlanDayNutrientsProps) {
  // Typing a share redraws the menus table at once; the day's evaluation follows a moment later.
  // Each calculation answers a new object: the figures themselves say whether anything changed.
  const figures = useDeferredValue(JSON.stringify(props.amounts));
  const engine = useEngine();
  return useMemo(() => <Nutrients {...props} amounts={JSON.parse(figures) as PlanDailyAmounts} />, [figures, props.profile, props.note, engine.ready]); // eslint-disable-line react-hooks/exhaustive-deps
}

function Nutrients({ patient, species, diseases, planId, amounts, menus, foods, profile, note }: PlanDayNutrientsProps) {
  const engine = useEngine();
  const itemsByMenuId = Object.fromEntries(menus.map(({ menu, items }) => [menu.id, items.map((item) => ({ foodId: item.food_id, grams: item.grams }))]));
  const day = engine.calculate(() => planAverageDay({ id: planId, amounts, itemsByMenuId }), patient.id);
  const composed = day?.result ? engine.calculate(() => compose({ patient, menu: day.result, foods }), patient.id) : null;
  const composition = composed?.result ?? null;
  const accepted = [...new Set(menus.flatMap(({ menu }) => textList(menu.disease_applied)))];
  const adjusted = profile
    ? engine.calculate(() => applyDiseases({ patientId: patient.id, species, profile, diseaseCodes: textList(diseases), acceptedCodes: accepted }), patient.id)
    : null;
  const evaluation = composition && adjusted?.result ? engine.calculate(() => evaluate({ composition, profile: adjusted.result.profile }), patient.id) : null;
  const failure = day?.error ?? composed?.error ?? adjusted?.error ?? evaluation?.error ?? null;
  const checks = evaluation?.result?.checks ?? [];
  return (
    <Card title="Nutrientes do plano">
      <p className="pd-muted">{note}</p>
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {composition ? (
        <p>
          {t('Energia')}: <strong>{formatNumber(composition.energyKcal, 0)} kcal</strong> · {formatNumber(composition.totalGrams, 0)} g
          {profile ? ` · ${profile.name}` : ''}
        </p>
      ) : null}
      {checks.length > 0 ? (
        <table className="pd-plan-nutrients">
          <thead>
            <tr>
              <th scope="col">{t('Nutriente')}</th>
              <th scope="col">{t('Plano')}</th>
              <th scope="col">{t('Por 1000 kcal')}</th>
              <th scope="col">{t('Mín.')}</th>
              <th scope="col">{t('Máx.')}</th>
              <th scope="col">{t('Situação')}</th>
            </tr>
          </thead>
          <tbody>
            {checks.map((check) => {
              const total = composition?.totals[check.code];
              return (
                <tr key={check.code} className={check.status === 'abaixo' || check.status === 'acima' ? 'pd-plan-out' : undefined}>
                  <th scope="row">{check.name}</th>
                  <td>{total === undefined ? '—' : `${formatNumber(total, 2)} ${check.unit}`}</td>
                  <td>{check.status === 'sem_dado' ? '—' : formatNumber(check.valuePer1000kcal, 2)}</td>
                  <td>{check.min === undefined ? '—' : formatNumber(check.min, 2)}</td>
                  <td>{check.max === undefined ? '—' : formatNumber(check.max, 2)}</td>
                  <td>{t(statusLabels[check.status])}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      ) : null}
    </Card>
  );
}
