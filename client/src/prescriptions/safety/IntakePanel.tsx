// Diet plus prescription per nutrient against the daily maximum, for a prescription made from a menu.
import type { TotalIntake } from '../../engine/safety';
import { translate as t } from '../../i18n';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { intakeDecimals } from './safetyView';

const number = (value: number) => formatNumber(value, intakeDecimals(value));

export function IntakePanel({ intake }: { intake: TotalIntake }) {
  const summary =
    intake.overCount === 0
      ? t('Nenhum nutriente passa do máximo por dia somando a dieta e a receita.')
      : intake.overCount === 1
        ? t('1 nutriente passa do máximo por dia somando a dieta e a receita.')
        : t('{n} nutrientes passam do máximo por dia somando a dieta e a receita.', { n: intake.overCount });
  return (
    <Card title="Ingestão total: dieta + receita" className="pd-safety">
      <p>{summary}</p>
      <table className="pd-safety-intake">
        <thead>
          <tr>
            <th scope="col">{t('Nutriente')}</th>
            <th scope="col">{t('Dieta')}</th>
            <th scope="col">{t('Receita')}</th>
            <th scope="col">{t('Total')}</th>
            <th scope="col">{t('Máximo')}</th>
          </tr>
        </thead>
        <tbody>
          {intake.rows.map((row) => (
            <tr key={row.code} className={row.over ? 'pd-safety-over' : undefined}>
              <th scope="row">{row.name}</th>
              <td>{row.diet === null ? <span title={t('Nenhum alimento do cardápio tem este nutriente cadastrado.')}>{t('sem dado')}</span> : `${number(row.diet)} ${row.unit}`}</td>
              <td>{`${number(row.prescription)} ${row.unit}`}</td>
              <td>{`${row.partial ? '≈ ' : ''}${number(row.total)} ${row.unit}`}</td>
              <td>{row.max === null ? '—' : `${number(row.max)} ${row.unit}`}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="pd-muted">{t('Por dia. A dieta é a do cardápio no momento do receituário; se o cardápio mudou, faça um receituário novo. Máximo da tabela de exigências do cardápio.')}</p>
    </Card>
  );
}
