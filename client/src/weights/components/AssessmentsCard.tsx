import { fatClass } from '../../engine';
import { translate as t } from '../../i18n';
import type { PatientCardProps } from '../../patients/cardRegistry';
import { RecordDeleteButton } from '../../records/RecordDeleteButton';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Card } from '../../ui/Card';
import { formatDate, formatFixed } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { fatClassLabels, fatClassTones, muscleLevelLabels } from '../bodyCondition';

import { patientAssessments } from '../weightsData';
import '../weights.css';

export function AssessmentsCard({ patient }: PatientCardProps) {
  const { clinic } = useSession();
  const engine = useEngine();
  const clinicId = clinic?.clinicId ?? null;
  const rows = useAnswer(clinicId ? () => patientAssessments(clinicId, patient.id) : null, [clinicId, patient.id]);
  const base = `#/pacientes/${patient.id}/avaliacoes`;
  return (
    <Card
      title="Avaliações nutricionais"
      actions={
        <a className="pd-button pd-button-secondary" href={`${base}/nova`}>
          {t('Nova avaliação')}
        </a>
      }
    >
      {rows.error ? <Alert tone="error">{rows.error}</Alert> : null}
      {rows.data && rows.data.length === 0 ? (
        <p className="pd-muted">{t('Nenhuma avaliação. Registre ECC, massa muscular e medidas para estimar a gordura corporal.')}</p>
      ) : null}
      {rows.data && rows.data.length > 0 ? (
        <table className="pd-weight-table">
          <thead>
            <tr>
              <th scope="col">{t('Data')}</th>
              <th scope="col">{t('Peso')}</th>
              <th scope="col">{t('ECC')}</th>
              <th scope="col">{t('Massa muscular')}</th>
              <th scope="col">{t('Gordura')}</th>
              <th scope="col"><span className="pd-weights-hidden">{t('Excluir')}</span></th>
            </tr>
          </thead>
          <tbody>
            {rows.data.map((row) => {
              const day = formatDate(row.assessed_on);
              const fat = row.body_fat_pct;
              const fatKind = fat !== null ? engine.calculate(() => fatClass({ fatPct: fat }))?.result : null;
              return (
                <tr key={row.id}>
                  <td>
                    <a href={`${base}/${row.id}`}>{day}</a>
                  </td>
                  <td>{row.weight_kg !== null ? `${formatFixed(row.weight_kg, 2)} kg` : '—'}</td>
                  <td>{row.body_score ? `${row.body_score}/9` : '—'}</td>
                  <td>{row.muscle_mass ? t(muscleLevelLabels[row.muscle_mass]) : '—'}</td>
                  <td>
                    {fat !== null ? `${formatFixed(fat, 1)}%` : '—'} {fatKind ? <Badge tone={fatClassTones[fatKind]}>{t(fatClassLabels[fatKind])}</Badge> : null}
                  </td>
                  <td>
                    <RecordDeleteButton table="assessments" id={row.id} patientId={patient.id} what={t('a avaliação de {d}', { d: day })} onDeleted={rows.reload} />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      ) : null}
    </Card>
  );
}
