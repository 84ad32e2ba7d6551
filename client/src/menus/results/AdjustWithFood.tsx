// "Ajustar com um alimento": the selected targets reached by adding one food of the menu; the
// engine ranks the foods (targets reached, then fewer grams, calcium preferred as driver).
import { useState } from 'react';
import { fineTuneCandidates, roundGrams, type Composition, type DailyNutrientRow, type FoodMap } from '../../engine';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { askConfirm } from '../../ui/dialogs';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { adjustMessage, adjustQuestion } from './adjust';

export function AdjustWithFood({ rows, composition, dayKcal, foods, onApply }: {
  rows: readonly DailyNutrientRow[];
  composition: Composition;
  dayKcal: number;
  foods: FoodMap;
  onApply(foodId: string, grams: number): void;
}) {
  const engine = useEngine();
  const [message, setMessage] = useState<string | null>(null);
  // The rows' daily targets back on the 1,000 kcal basis the adjustment works in; fibre is left out.
  const perThousand = (value: number) => (value * 1000) / dayKcal;
  const targets = rows
    .filter((row) => row.group !== 'fibras' && row.targetPerDay !== null)
    .map((row) => ({ code: row.code, targetPer1000kcal: perThousand(row.targetPerDay!), ...(row.maxPerDay !== null ? { maxPer1000kcal: perThousand(row.maxPerDay) } : {}) }));
  const answer = targets.length > 0 ? engine.calculate(() => fineTuneCandidates({ composition, foods: Object.values(foods), targets })) : null;
  const candidates = answer?.result ?? [];

  const apply = async (foodId: string, grams: number) => {
    const rounded = engine.calculate(() => roundGrams({ grams }))?.result ?? grams;
    const name = foods[foodId]?.name ?? '';
    const question = adjustQuestion(rounded, composition.totalGrams, name);
    if (question && !(await askConfirm(question))) return;
    onApply(foodId, rounded);
    setMessage(adjustMessage(rounded, name));
  };

  return (
    <section className="pd-results-adjust" aria-label={t('Ajustar com um alimento')}>
      {answer?.error ? <p className="pd-results-warn">{answer.error}</p> : null}
      {targets.length > 0 && candidates.length === 0 && !answer?.error ? <p>{t('Nenhum alimento do cardápio ajuda nesses nutrientes.')}</p> : null}
      <ol>
        {candidates.map((candidate) => (
          <li key={candidate.foodId}>
            {t('{n}: +{g} g ({r} de {m} metas)', { n: foods[candidate.foodId]?.name ?? '', g: formatNumber(candidate.addGrams, 1), r: candidate.reached, m: targets.length })}{' '}
            <Button onClick={() => void apply(candidate.foodId, candidate.addGrams)}>{t('Aplicar no cardápio')}</Button>
          </li>
        ))}
      </ol>
      {message ? <p role="status">{message}</p> : null}
    </section>
  );
}
