// "Porção, densidade e água": the day's portion, the density and the water to offer.
import type { AtwaterSet, Composition } from '../../engine';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import type { DayFigures } from '../quantities';

export function PortionWaterPanel({ day, whole, atwater, onPortion }: { day: DayFigures; whole: Composition; atwater: AtwaterSet; onPortion(): void }) {
  return (
    <Card title={m('Porção, densidade e água')}>
      <dl className="pd-menu-day">
        <dt>
          <button type="button" className="pd-menu-kpi-button" onClick={onPortion}>
            {t('Porção diária')}
            <span aria-hidden="true"> ✎</span>
          </button>
          {day.fixed ? ` (${t('fixa')})` : ''}
        </dt>
        <dd>
          {formatNumber(day.gramsPerDay, 0)} {t('g/dia')} · {t('{g} g por refeição', { g: formatNumber(day.gramsPerMeal, 0) })}
        </dd>
        <dt>{t('Densidade')}</dt>
        <dd>{day.density !== null ? `${formatNumber(day.density, 0)} ${t('kcal em 100 g')}` : '—'}</dd>
        <dt>{t('Necessidade hídrica')}</dt>
        <dd>
          {day.waterNeedMl !== null ? `${formatNumber(day.waterNeedMl, 0)} ${t('ml/dia')}` : '—'}
          {day.dayMoistureMl !== null ? ` · ${t('a porção do dia traz {v} ml', { v: formatNumber(day.dayMoistureMl, 0) })}` : ''}
          {day.recipeMoistureMl !== null && Math.abs(day.scale - 1) > 1e-9 ? ` · ${t('a receita inteira traz {v} ml', { v: formatNumber(day.recipeMoistureMl, 0) })}` : ''}
        </dd>
      </dl>
      {day.offerMl !== null ? (
        <p>
          <strong>{t('Oferecer {v} ml de água por dia', { v: formatNumber(day.offerMl, 0) })}</strong>
        </p>
      ) : null}
      <p className="pd-muted">
        {t('Receita: {g} g e {k} kcal (Atwater {a}).', { g: formatNumber(whole.totalGrams, 0), k: formatNumber(whole.energyKcal, 0), a: atwater === 'padrao' ? t('padrão') : t('modificado') })}{' '}
        {whole.totals.umidade !== undefined ? t('Matéria seca: {g} g', { g: formatNumber(whole.dryMatterGrams, 1) }) : `${t('Matéria seca: {g} g', { g: '—' })} ${t('(sem dado de umidade)')}`}
      </p>
    </Card>
  );
}
