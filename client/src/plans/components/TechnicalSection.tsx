// The menu print's optional technical section: caloric distribution, Ca:P and omega 6:3, the
// Atwater set, what falls outside the requirement profile per 1,000 kcal, and optionally every
// nutrient evaluated. Every figure is the engine's.
import { applyDiseases, energyDistribution, evaluate, ratios, type Composition, type RequirementProfile, type Species } from '../../engine';
import { translate as t } from '../../i18n';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';

const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : []);

export interface TechnicalSectionProps {
  patientId: string;
  species: Species;
  diseases: unknown;
  accepted: unknown;
  composition: Composition;
  /** The day's portion scale (1 for the recipe as typed). */
  scale: number;
  profile: RequirementProfile | null;
  allNutrients: boolean;
  /** The pathology whose calorie distribution the menu aims at. */
  target: string | null;
}

export function TechnicalSection({ patientId, species, diseases, accepted, composition, scale, profile, allNutrients, target }: TechnicalSectionProps) {
  const engine = useEngine();
  const distribution = engine.calculate(() => energyDistribution({ composition }), patientId)?.result ?? null;
  const found = engine.calculate(() => ratios({ composition }), patientId)?.result ?? {};
  const adjusted = profile ? engine.calculate(() => applyDiseases({ patientId, species, profile, diseaseCodes: textList(diseases), acceptedCodes: textList(accepted) }), patientId)?.result ?? null : null;
  const evaluation = adjusted ? engine.calculate(() => evaluate({ composition, profile: adjusted.profile }), patientId)?.result ?? null : null;
  const outside = evaluation?.checks.filter((check) => check.status === 'abaixo' || check.status === 'acima') ?? [];
  const missing = evaluation?.checks.filter((check) => check.status === 'sem_dado').map((check) => check.name) ?? [];
  const macros = [
    ['proteina', t('Proteína')],
    ['gordura_total', t('Gordura')],
    ['carboidrato', t('Carboidrato')],
  ] as const;
  return (
    <section className="pd-plan-technical">
      <h2>{t('Composição nutricional')}</h2>
      {distribution ? (
        <table className="pd-plan-print-table">
          <caption>{t('Distribuição calórica')}</caption>
          <tbody>
            {macros.map(([code, name]) => (
              <tr key={code}>
                <th scope="row">{name}</th>
                <td>{formatNumber(distribution.percent[code], 1)}%</td>
              </tr>
            ))}
          </tbody>
        </table>
      ) : null}
      {target ? <p>{t('alvo: {name}', { name: target })}</p> : null}
      {found.calcio_fosforo !== undefined ? <p>{t('Relação Ca:P {v}:1.', { v: formatNumber(found.calcio_fosforo, 2) })}</p> : null}
      {found.omega6_omega3 !== undefined ? <p>{t('Relação ômega 6:3 {v}:1.', { v: formatNumber(found.omega6_omega3, 1) })}</p> : null}
      <p>{composition.atwater === 'padrao' ? t('Atwater padrão (4 / 9 / 4).') : t('Atwater modificado (3,5 / 8,5 / 3,5).')}</p>
      {evaluation ? (
        outside.length === 0 ? (
          <p>{t('Todos os nutrientes avaliados estão dentro das exigências (por 1.000 kcal).')}</p>
        ) : (
          <>
            <h3>{t('Fora das exigências (por 1.000 kcal)')}</h3>
            <ul>
              {outside.map((check) => (
                <li key={check.code}>
                  {check.name}: {formatNumber(check.valuePer1000kcal, 2)} {check.unit} ({check.status === 'abaixo' ? t('mín. {v}', { v: formatNumber(check.min, 2) }) : t('máx. {v}', { v: formatNumber(check.max, 2) })})
                </li>
              ))}
            </ul>
          </>
        )
      ) : null}
      {allNutrients && evaluation ? (
        <table className="pd-plan-print-table">
          <thead>
            <tr>
              <th scope="col">{t('Nutriente')}</th>
              <th scope="col">{t('Por dia')}</th>
              <th scope="col">{t('Por 1000 kcal')}</th>
            </tr>
          </thead>
          <tbody>
            {evaluation.checks.map((check) => {
              const total = composition.totals[check.code];
              return (
                <tr key={check.code} className={check.status === 'abaixo' || check.status === 'acima' ? 'pd-plan-out' : undefined}>
                  <th scope="row">{check.name}</th>
                  <td>{total === undefined ? '—' : `${formatNumber(total * scale, 2)} ${check.unit}`}</td>
                  <td>{check.status === 'sem_dado' ? '—' : formatNumber(check.valuePer1000kcal, 2)}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      ) : null}
      {missing.length > 0 ? <p className="pd-muted">{t('Sem dado nos alimentos: {list}.', { list: missing.join(', ') })}</p> : null}
    </section>
  );
}
