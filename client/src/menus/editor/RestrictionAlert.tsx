// The patient's food restrictions above the picker: the items that conflict, else the list.
import { foodRestrictionHits, type NamedFood } from '../restrictionHits';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { useEngine } from '../../ui/hooks/useEngine';

export function RestrictionAlert({ patientName, restrictions, foods }: { patientName: string; restrictions: string[]; foods: NamedFood[] }) {
  const engine = useEngine();
  const conflicts = [...new Map(foods.map((food) => [food.name, food])).values()]
    .map((food) => ({ name: food.name, hit: engine.calculate(() => foodRestrictionHits(food, restrictions))?.result ?? [] }))
    .filter((conflict) => conflict.hit.length > 0);
  return (
    <Alert tone={conflicts.length > 0 ? 'warn' : 'info'}>
      <strong>{t('Atenção: restrição alimentar de {p}', { p: patientName })}</strong>
      {conflicts.length > 0 ? (
        <ul>
          {conflicts.map((conflict) => (
            <li key={conflict.name}>{t('{a} (não pode: {r})', { a: conflict.name, r: conflict.hit.join(', ') })}</li>
          ))}
        </ul>
      ) : (
        <p>
          {t('Não pode comer:')} {restrictions.join(', ')}
        </p>
      )}
    </Alert>
  );
}

