import { useState } from 'react';
import { maintenanceEnergy, neonateMilkVolumes, stomachCapacity } from '../../engine';
import { localizeExplanation, translate as t } from '../../i18n';
import type { PatientCardProps } from '../../patients/cardRegistry';
import { patientSnapshot } from '../../records/patientSnapshot';
import { Alert } from '../../ui/Alert';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { formatFixed, formatNumber, parseDecimal } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { inFirstWeek, neonateView } from '../neonate';
import { rangeText, weaningText } from '../weightText';
import '../weights.css';

export function EnergyCard({ patient, weights }: PatientCardProps) {
  const engine = useEngine();
  const snapshot = patientSnapshot(patient, weights);
  if (!snapshot) {
    return (
      <Card title="Energia (NEM)">
        <p className="pd-muted">{t('Registre o peso para calcular a energia.')}</p>
      </Card>
    );
  }
  const answer = engine.calculate(() => maintenanceEnergy({ patient: snapshot }), patient.id);
  return (
    <Card title="Energia (NEM)">
      {engine.loadError ? <Alert tone="error">{engine.loadError}</Alert> : null}
      {answer?.error ? <Alert tone="warn">{answer.error}</Alert> : null}
      {answer?.result ? (
        <>
          <p className="pd-energy-figure">
            <strong>{formatFixed(answer.result.maintenanceKcal, 0)} {t('kcal/dia')}</strong> · {t('peso usado {w} kg', { w: formatFixed(answer.result.weightUsedKg, 2) })}
          </p>
          <p>
            <strong>{t('Conta:')}</strong> {localizeExplanation(answer.result.factorSource)}
          </p>
          <p className="pd-muted">{t('A conta muda sozinha com a idade e o peso. No cardápio, em Parâmetros, dá para trocar o fator.')}</p>
        </>
      ) : null}
    </Card>
  );
}

export function NeonateCard({ patient, weights }: PatientCardProps) {
  const engine = useEngine();
  const [milkText, setMilkText] = useState('1,37');
  const snapshot = patientSnapshot(patient, weights);
  const view = engine.ready ? neonateView(engine, snapshot) : null;
  if (!view || !snapshot) return null;
  const milk = parseDecimal(milkText);
  const volumes = view.energy && milk !== null && milk > 0 ? engine.calculate(() => neonateMilkVolumes({ patient: snapshot, kcalPerMl: milk }), patient.id)?.result : null;
  const capacity = inFirstWeek(view.ageDays) ? engine.calculate(() => stomachCapacity({ patientId: patient.id, weightKg: snapshot.currentWeightKg }), patient.id)?.result : null;
  const c = capacity ? formatNumber(capacity.ml, 1) : '';
  return (
    <Card title="Neonato e desmame">
      <h3 className="pd-neonate-age">{view.ageDays === 1 ? t('Filhote com 1 dia') : t('Filhote com {n} dias', { n: view.ageDays })}</h3>
      {view.energy ? (
        <>
          <p>
            <strong>{t('Faixa de energia:')}</strong> {rangeText(view.energy.minKcal, view.energy.maxKcal, 0, t('kcal/dia'))}
          </p>
          <p className="pd-muted">{t('Ajuste pelo ganho de peso diário (meta: 5% a 10% do peso ao nascer por dia).')}</p>
          <Field label="Leite ou sucedâneo (kcal/ml)" hint={t('Sucedâneo caseiro da aula: 1,37 kcal/ml. Leite de cadela: 1,2 a 1,5.')}>
            <input inputMode="decimal" value={milkText} onChange={(event) => setMilkText(event.target.value)} />
          </Field>
          {volumes ? (
            <p>
              {t('{n} mamadas por dia de', { n: volumes.feedingsPerDay })} <strong>{rangeText(volumes.mlPerFeedingMin, volumes.mlPerFeedingMax, 1, 'ml')}</strong> (
              {rangeText(volumes.mlPerDayMin, volumes.mlPerDayMax, 0, t('ml/dia'))})
            </p>
          ) : (
            <p className="pd-muted">{t('Informe a energia do leite para calcular o volume.')}</p>
          )}
        </>
      ) : null}
      {capacity ? (
        volumes && volumes.mlPerFeedingMax > capacity.ml ? (
          <Alert tone="warn">
            {t(
              'Atenção: na primeira semana o estômago comporta cerca de {c} ml por mamada (4 ml por 100 g). Volume maior causa distensão, desconforto e risco de pneumonia por aspiração: aumente o número de mamadas.',
              { c },
            )}
          </Alert>
        ) : (
          <p>{t('Capacidade do estômago na primeira semana: cerca de {c} ml por mamada (4 ml por 100 g).', { c })}</p>
        )
      ) : null}
      {view.stage ? (
        <>
          <p>{weaningText(view.stage)}</p>
          {view.stage.fromDay > 0 ? <p>{t('Consistência: {c}.', { c: t(view.stage.consistency) })}</p> : null}
        </>
      ) : null}
      {view.energy ? (
        <p className="pd-muted">
          {t(
            'Neonatos não controlam a temperatura até a 3ª semana: nunca alimente um filhote frio (temperatura retal abaixo de 35 °C). Estimule a região anogenital com algodão morno após cada mamada até 15 a 21 dias.',
          )}
        </p>
      ) : null}
      <p className="pd-muted pd-credit">{t('Valores da aula Filhotes do Prof. Velmo.')}</p>
    </Card>
  );
}
