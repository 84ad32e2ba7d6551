// "Energia e porção": the day's calories against the target, the quantity tools, the weights of
// the recipe, the day and a meal, the calorie distribution against its target, and what the
// portion's scale means.
import { useMemo, type ReactNode } from 'react';
import { distributionStatus, energyDistribution, type Composition, type DistributionStatus } from '../../engine';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Badge, type BadgeTone } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { targetStatus } from '../menuEditor';
import { macroCodes, macroLabel, rangeText, type Distribution } from '../parameters';
import type { DayFigures } from '../quantities';

export interface PortionActions {
  easy(): void;
  round(): void;
  oneKilo(): void;
  otherTotal(): void;
  /** "Usar a receita ({g} g) como porção do dia". */
  recipeAsPortion(): void;
}

interface Props {
  recipeIsDay: boolean;
  onRecipeIsDay(on: boolean): void;
  /** The "Arredondar" choice of foods, shown under the buttons. */
  rounding: ReactNode;
  whole: Composition | null;
  day: DayFigures | null;
  meals: number;
  distribution: Distribution | null;
  recipeKcal: number;
  target: number | null;
  hasItems: boolean;
  actions: PortionActions;
}

const tones: Record<DistributionStatus, BadgeTone> = { adequado: 'ok', abaixo: 'warn', acima: 'warn', sem_referencia: 'neutral' };
const near = (a: number, b: number) => Math.abs(a - b) < 1e-9;

export function EnergyPortionPanel(props: Props) {
  const { recipeKcal, target, day, whole, hasItems, actions } = props;
  const engine = useEngine();
  const fixed = day?.fixed ?? false;
  const scale = day?.scale ?? 1;
  const dayKcal = fixed ? recipeKcal * scale : recipeKcal;
  // The editor keeps its composition object until the menu changes.
  const shares = useMemo(() => (whole && recipeKcal > 0 ? engine.calculate(() => energyDistribution({ composition: whole }))?.result?.percent ?? null : null), [engine.ready, whole, recipeKcal]); // eslint-disable-line react-hooks/exhaustive-deps
  const statuses = shares && props.distribution ? engine.calculate(() => distributionStatus({ percent: shares, targets: props.distribution! }))?.result ?? null : null;
  const onTarget = target !== null && target > 0 && Math.abs(dayKcal - target) <= Math.max(1, target * 0.01);
  const recipeGrams = whole?.totalGrams ?? 0;

  let note: ReactNode = null;
  if (day && fixed && (!near(scale, 1) || !onTarget)) {
    note = (
      <p className="pd-menu-scale-note">
        <strong>{t('Porção fixa:')}</strong> {t('{g} g por dia', { g: formatNumber(day.gramsPerDay, 0) })}
        {!near(scale, 1) ? ` (${t('receita × {s}', { s: formatNumber(scale, 2) })})` : ''}
        {t(', que dá {k} kcal. A meta dos Parâmetros continua {m}.', { k: formatNumber(dayKcal, 0), m: target !== null ? formatNumber(target, 0) : '—' })}{' '}
        {t('Para voltar à meta, clique em "Porção diária" e deixe vazio.')}
        {!near(scale, 1) ? (
          <>
            {' '}
            <button type="button" className="pd-link-button" onClick={actions.recipeAsPortion}>
              {t('Usar a receita ({g} g) como porção do dia', { g: formatNumber(recipeGrams, 0) })}
            </button>
          </>
        ) : null}
      </p>
    );
  } else if (day && !fixed && !near(scale, 1) && target !== null && target > 0) {
    note = (
      <p className="pd-menu-scale-note">
        {t('Receita {k} kcal × meta {m} kcal: clique em Easy para bater a meta.', { k: formatNumber(recipeKcal, 0), m: formatNumber(target, 0) })}{' '}
        <span className="pd-muted">{t('Até lá, a coluna "Por dia na meta" mostra a receita multiplicada por {s}, que é o que vai por dia.', { s: formatNumber(scale, 2) })}</span>
      </p>
    );
  }

  return (
    <Card title={m('Energia e porção')}>
      {recipeKcal > 0 ? (
        <>
          <p className="pd-menu-kpi">
            <strong>{fixed ? t('Calorias da dieta') : t('Calorias da receita')}</strong> <span className="pd-menu-total">{formatNumber(dayKcal, 0)}</span>{' '}
            <span className="pd-menu-status">{targetStatus(dayKcal, target)}</span>
          </p>
          <p>
            <strong>{t('Meta')}</strong> {target !== null ? `${formatNumber(target, 0)} ${t('kcal/dia')}` : '—'}
          </p>
          {day ? (
            <p className="pd-menu-chips">
              <Badge>
                {t('Receita')} {formatNumber(recipeGrams, 0)} g
              </Badge>
              <Badge>
                {t('Por dia')} {formatNumber(day.gramsPerDay, 0)} g
              </Badge>
              {props.meals > 1 ? (
                <Badge>
                  {t('Por refeição')} {formatNumber(day.gramsPerMeal, 0)} g
                </Badge>
              ) : null}
            </p>
          ) : null}
          {shares ? (
            <p className="pd-menu-chips">
              {macroCodes.map((code) => {
                const range = props.distribution?.[code];
                const status = statuses?.[code] ?? 'sem_referencia';
                return (
                  <Badge key={code} tone={tones[status]} title={range ? t('alvo {r}%', { r: rangeText(range).replace(/ %$/, '') }) : undefined}>
                    {macroLabel(code)} {formatNumber(shares[code], 0)}%
                  </Badge>
                );
              })}
            </p>
          ) : null}
          {note}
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
      {props.rounding}
      <label className="pd-menu-recipe-day" title={t('Ligado: o que você digita na receita é o que sai por dia. Desligado: o programa ajusta o dia à meta de energia.')}>
        <input type="checkbox" checked={props.recipeIsDay} disabled={!hasItems} onChange={(event) => props.onRecipeIsDay(event.target.checked)} /> {t('Usar a receita como quantidade do dia')}
      </label>
    </Card>
  );
}
