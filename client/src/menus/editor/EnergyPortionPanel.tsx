// "Energia e porção": the recipe's calories against the target and the quantity tools.
import type { ReactNode } from 'react';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { targetStatus } from '../menuEditor';

export interface PortionActions {
  easy(): void;
  round(): void;
  oneKilo(): void;
  otherTotal(): void;
}

interface Props {
  recipeIsDay: boolean;
  onRecipeIsDay(on: boolean): void;
  /** The "Arredondar" choice of foods, shown under the buttons. */
  rounding: ReactNode;
  recipeKcal: number;
  target: number | null;
  portionGrams: number | null;
  hasItems: boolean;
  actions: PortionActions;
}

export function EnergyPortionPanel({ recipeIsDay, onRecipeIsDay, rounding, recipeKcal, target, portionGrams, hasItems, actions }: Props) {
  return (
    <Card title={m('Energia e porção')}>
      {recipeKcal > 0 ? (
        <>
          <p className="pd-menu-kpi">
            <strong>{t('Calorias da receita')}</strong> <span className="pd-menu-total">{formatNumber(recipeKcal, 0)}</span>{' '}
            <span className="pd-menu-status">{targetStatus(recipeKcal, target)}</span>
          </p>
          <p>
            <strong>{t('Meta')}</strong> {target !== null ? `${formatNumber(target, 0)} ${t('kcal/dia')}` : '—'}
          </p>
        </>
      ) : (
        <p className="pd-muted">{t('Adicione alimentos com proteína, gordura ou carboidrato cadastrados.')}</p>
      )}
      <Button title={t('Ajusta os alimentos, na mesma proporção, para as calorias baterem com a meta (os suplementos ficam com a mesma quantidade)')} disabled={!hasItems} onClick={actions.easy}>
        {t('Easy')}
      </Button>{' '}
      <Button title={t('Deixa a receita igual à porção do dia, arredondada como sai na impressão (gramas inteiros acima de 10 g; décimos abaixo)')} disabled={!hasItems} onClick={actions.round}>
        {t('Arredondar')}
      </Button>
      <Button disabled={!hasItems} onClick={actions.oneKilo}>
        {t('Receita de 1 kg')}
      </Button>{' '}
      <Button disabled={!hasItems} onClick={actions.otherTotal}>
        {t('Outro peso total')}
      </Button>
      {rounding}
      <label className="pd-menu-recipe-day" title={t('Ligado: o que você digita na receita é o que sai por dia. Desligado: o programa ajusta o dia à meta de energia.')}>
        <input type="checkbox" checked={recipeIsDay} disabled={!hasItems} onChange={(event) => onRecipeIsDay(event.target.checked)} /> {t('Usar a receita como quantidade do dia')}
      </label>
      {portionGrams !== null ? <p className="pd-muted">{t('Porção diária: {g} g por dia', { g: formatNumber(portionGrams, 0) })}</p> : null}
    </Card>
  );
}
