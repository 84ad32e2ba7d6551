// "Calculadora de ajuste fino": how many grams of one of the menu's foods bring one nutrient to
// the wanted value per 1,000 kcal (the engine solves it), then the change applied to the recipe.
import { useState } from 'react';
import { fineTuneOne, roundGrams, type Composition, type DailyNutrientRow, type FoodMap } from '../../engine';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { askConfirm } from '../../ui/dialogs';
import { formatNumber, parseDecimal } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { adjustMessage, adjustQuestion } from './adjust';
import { tableNumber } from './tableFormat';

export function FineTuneCalculator({ row, composition, dayKcal, foods, gramsByFood, onApply, onClose }: {
  row: DailyNutrientRow;
  composition: Composition;
  dayKcal: number;
  foods: FoodMap;
  gramsByFood: ReadonlyMap<string, number>;
  onApply(foodId: string, grams: number): void;
  onClose(): void;
}) {
  const engine = useEngine();
  const choices = Object.values(foods).filter((food) => gramsByFood.has(food.id));
  const [foodId, setFoodId] = useState(choices[0]?.id ?? '');
  // The row's target per day, back on the 1,000 kcal basis the calculator works in.
  const [wantedText, setWantedText] = useState(() => (row.targetPerDay !== null ? formatNumber((row.targetPerDay * 1000) / dayKcal, 2) : ''));
  const [message, setMessage] = useState<string | null>(null);
  const wanted = parseDecimal(wantedText);
  const food = foods[foodId];
  const answer = food && wanted !== null && wanted >= 0
    ? engine.calculate(() => fineTuneOne({ composition, food, code: row.code, desiredPer1000kcal: wanted, removableGrams: gramsByFood.get(food.id) ?? 0 }), composition.patientId)
    : null;
  const result = answer?.result ?? null;
  const grams = result?.ok ? engine.calculate(() => Math.sign(result.addGrams) * roundGrams({ grams: Math.abs(result.addGrams) }))?.result ?? null : null;

  const apply = async () => {
    if (!food || grams === null) return;
    const question = adjustQuestion(grams, composition.totalGrams, food.name);
    if (question && !(await askConfirm(question))) return;
    onApply(food.id, grams);
    setMessage(adjustMessage(grams, food.name));
  };

  return (
    <section className="pd-results-finetune" aria-labelledby="pd-results-finetune-title">
      <h3 id="pd-results-finetune-title">{t('Calculadora de ajuste fino')}: {row.name}</h3>
      <Field label={t('Alimento')}>
        <select value={foodId} onChange={(event) => { setFoodId(event.target.value); setMessage(null); }}>
          {choices.map((choice) => (
            <option key={choice.id} value={choice.id}>{choice.name}</option>
          ))}
        </select>
      </Field>
      <Field label={t('Valor desejado ({u}/1.000 kcal)', { u: row.unit })}>
        <input inputMode="decimal" value={wantedText} onChange={(event) => { setWantedText(event.target.value); setMessage(null); }} />
      </Field>
      {answer?.error ? <p className="pd-results-warn">{answer.error}</p> : null}
      {result && !result.ok ? <p className="pd-results-warn">{t(result.message)}</p> : null}
      {result?.ok && grams !== null && food ? (
        <p>
          {grams >= 0 ? t('Acrescentar {g} g de {n}', { g: formatNumber(grams, 1), n: food.name }) : t('Retirar {g} g de {n}', { g: formatNumber(-grams, 1), n: food.name })}
          {' → '}
          {t('{v} {u}/1.000 kcal', { v: tableNumber(result.resultPer1000kcal), u: row.unit })}
        </p>
      ) : null}
      {message ? <p role="status">{message}</p> : null}
      <Button variant="primary" disabled={grams === null || grams === 0} onClick={() => void apply()}>{t('Aplicar no cardápio')}</Button>{' '}
      <Button onClick={onClose}>{t('Fechar')}</Button>
    </section>
  );
}
