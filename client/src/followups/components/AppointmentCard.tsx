// An appointment of the agenda: who, what, when, the note; closing or cancelling it.
import { useId } from 'react';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Modal } from '../../ui/Modal';
import type { AppointmentRow } from '../followupsData';
import { kindLabels } from '../agendaKinds';
import { clockText, dayMonth } from '../week';

const weekdayNames = [m('domingo'), m('segunda-feira'), m('terça-feira'), m('quarta-feira'), m('quinta-feira'), m('sexta-feira'), m('sábado')];

export interface AppointmentCardProps {
  appointment: AppointmentRow;
  patientName: string;
  canCancel: boolean;
  onClose(): void;
  onCancel(): void;
}

export function AppointmentCard({ appointment, patientName, canCancel, onClose, onCancel }: AppointmentCardProps) {
  const titleId = useId();
  const start = new Date(appointment.starts_at);
  return (
    <Modal labelledBy={titleId} onCancel={onClose}>
      <div className="pd-agenda-form">
        <h2 id={titleId}>{patientName}</h2>
        <p>{t(kindLabels[appointment.kind])}</p>
        <p>
          {t(weekdayNames[start.getDay()]!)} {dayMonth(start)}
          {t(' às ')}
          {clockText(start.getHours(), start.getMinutes())} · {t('{n} min', { n: appointment.duration_min })}
        </p>
        {appointment.notes ? <p>{appointment.notes}</p> : null}
        <div className="pd-agenda-form-buttons">
          <Button onClick={onClose}>{t('Fechar')}</Button>
          {canCancel ? (
            <Button variant="danger" onClick={onCancel}>
              {t('Cancelar compromisso')}
            </Button>
          ) : null}
        </div>
      </div>
    </Modal>
  );
}
