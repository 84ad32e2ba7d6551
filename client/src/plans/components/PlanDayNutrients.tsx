// "Nutrientes do plano" in a compact form: the plan's day composed as one recipe by the engine,
// main nutrients per day and per 1000 kcal. It stands in for the menu editor's nutrient table in
// plan mode until that table can be mounted here.
import { compose, lookupNutrient, planAverageDay, type FoodMap, type PatientInput, type PlanDailyAmounts } from '../../engine';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import type { SourceMenu } from '../plansData';

const shownCodes = ['proteina', 'gordura_total', 'carboidrato', 'fibra_total', 'calcio', 'fosforo', 'sodio', 'ferro', 'zinco'];

export interface PlanDayNutrientsProps {
  patient: PatientInput;
  planId: string;
  amounts: PlanDailyAmounts;
  menus: readonly SourceMenu[];
  foods: FoodMap;
  note: string;
}

export function PlanDayNutrients({ patient, planId, amounts, menus, foods, note }: PlanDayNutrientsProps) {
  const engine = useEngine();
  const itemsByMenuId = Object.fromEntries(menus.map(({ menu, items }) => [menu.id, items.map((item) => ({ foodId: item.food_id, grams: item.grams }))]));
  const day = engine.calculate(() => planAverageDay({ id: planId, amounts, itemsByMenuId }), patient.id);
  const composed = day?.result ? engine.calculate(() => compose({ patient, menu: day.result, foods }), patient.id) : null;
  const failure = day?.error ?? composed?.error ?? null;
  const composition = composed?.result ?? null;
  return (
    <Card title="Nutrientes do plano">
      <p className="pd-muted">{note}</p>
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {composition ? (
        <table className="pd-plan-nutrients">
          <thead>
            <tr>
              <th scope="col">{t('Nutriente')}</th>
              <th scope="col">{t('Plano')}</th>
              <th scope="col">{t('Por 1000 kcal')}</th>
            </tr>
          </thead>
          <tbody>
            <tr>
              <th scope="row">{t('Energia')}</th>
              <td>{formatNumber(composition.energyKcal, 0)} kcal</td>
              <td>—</td>
            </tr>
            {shownCodes.map((code) => {
              const definition = engine.calculate(() => lookupNutrient({ code }))?.result;
              const total = composition.totals[code];
              return (
                <tr key={code}>
                  <th scope="row">{definition?.name ?? code}</th>
                  <td>{total === undefined ? t('sem dado') : `${formatNumber(total, 2)} ${definition?.unit ?? ''}`}</td>
                  <td>{composition.per1000kcal[code] === undefined ? '—' : `${formatNumber(composition.per1000kcal[code], 2)} ${definition?.unit ?? ''}`}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      ) : null}
    </Card>
  );
}
