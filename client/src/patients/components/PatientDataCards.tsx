import { translate as t } from '../../i18n';
import { Card } from '../../ui/Card';
import { formatDate, formatNumber } from '../../ui/format';
import type { DiseaseProfile } from '../../engine';
import { conditionLabels, labelOf, sizeLabels } from '../labels';
import type { PagePatient } from '../patientsData';

const list = (value: unknown) => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : []);

function Line({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="pd-data-line">
      <dt>{t(label)}</dt>
      <dd>{children}</dd>
    </div>
  );
}

export function PatientDataCard({ patient, profiles }: { patient: PagePatient; profiles: readonly DiseaseProfile[] }) {
  const condition = labelOf(conditionLabels, patient.condition);
  const size = labelOf(sizeLabels, patient.breed_size);
  const diseases = list(patient.diseases).map((code) => profiles.find((profile) => profile.code === code)?.name ?? code);
  const restrictions = list(patient.food_restrictions);
  const pregnancy = patient.condition === 'gestante';
  const lactation = patient.condition === 'lactante';
  return (
    <Card title="Dados">
      <dl className="pd-data">
        {patient.microchip ? <Line label="Microchip">{patient.microchip}</Line> : null}
        <Line label="Fase de vida">{patient.life_stage === 'filhote' ? t('Filhote') : t('Adulto')}</Line>
        <Line label="Nascimento">{formatDate(patient.birth_date)}</Line>
        <Line label="Condição">{condition ? t(condition) : t('Nenhuma')}</Line>
        {pregnancy ? <Line label="Semana de gestação">{patient.pregnant_week ?? '—'}</Line> : null}
        {lactation ? <Line label="Semana de lactação">{patient.lactation_week ?? '—'}</Line> : null}
        {pregnancy || lactation ? <Line label="Filhotes">{patient.litter_size ?? '—'}</Line> : null}
        {size ? <Line label="Porte">{t(size)}</Line> : null}
        <Line label="Peso ideal">{patient.ideal_weight_kg === null ? '—' : `${formatNumber(patient.ideal_weight_kg, 2)} kg`}</Line>
      </dl>
      {diseases.length > 0 ? (
        <p>
          <strong>{t('Patologias:')}</strong> {diseases.map((name) => t(name)).join(', ')} · {t('a avaliação dos cardápios usa as metas das diretrizes')}
        </p>
      ) : null}
      {restrictions.length > 0 ? (
        <p>
          <strong>{t('Não pode comer:')}</strong> {restrictions.join(', ')}
        </p>
      ) : null}
      {patient.notes ? <p className="pd-notes">{patient.notes}</p> : null}
    </Card>
  );
}

export function TutorCard({ patient }: { patient: PagePatient }) {
  const tutor = patient.tutors;
  return (
    <Card title="Tutor">
      {tutor ? (
        <>
          <p>
            <a href={`#/tutores/${tutor.id}`}>{tutor.full_name}</a>
            {tutor.phone ? ` · ${tutor.phone}` : null}
          </p>
          {tutor.phone ? null : (
            <p className="pd-muted">
              {t('Sem WhatsApp do tutor: cadastre para enviar a receita e o plano direto para ele.')}{' '}
              <a href={`#/tutores/${tutor.id}`}>{t('Cadastrar')}</a>
            </p>
          )}
        </>
      ) : (
        <p>
          {t('Sem tutor.')} <a href={`#/pacientes/${patient.id}/editar`}>{t('Vincular')}</a>
        </p>
      )}
    </Card>
  );
}
