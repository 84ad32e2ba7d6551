// "Novo compromisso": the patient (searched by name), the kind, the length and a note.
import { useId, useState } from 'react';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { Modal } from '../../ui/Modal';
import { normalizeForSearch } from '../../ui/format';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { insertAppointment, type AppointmentKind, type NamedPatient } from '../followupsData';
import { appointmentKinds, kindLabels } from '../agendaKinds';
import { clockText, dayMonth } from '../week';

const pickLimit = 30;

export interface AppointmentFormProps {
  clinicId: string;
  startsAt: Date;
  patients: readonly NamedPatient[];
  onClose(): void;
  onSaved(): void;
}

export function AppointmentForm({ clinicId, startsAt, patients, onClose, onSaved }: AppointmentFormProps) {
  const titleId = useId();
  const [search, setSearch] = useState('');
  const [patientId, setPatientId] = useState<string | null>(null);
  const [kind, setKind] = useState<AppointmentKind>('Consulta');
  const [duration, setDuration] = useState(30);
  const [notes, setNotes] = useState('');
  const folded = normalizeForSearch(search);
  const matches = patients.filter((patient) => normalizeForSearch(patient.name).includes(folded)).slice(0, pickLimit);

  const submit = useSubmit(
    async () => {
      await insertAppointment(clinicId, {
        patient_id: patientId!,
        starts_at: startsAt.toISOString(),
        kind,
        duration_min: duration,
        notes: notes.trim() || null,
      });
      onSaved();
    },
    { check: () => (patientId ? null : t('Escolha o paciente.')) },
  );

  return (
    <Modal labelledBy={titleId} onCancel={onClose}>
      <form className="pd-agenda-form" onSubmit={submit.onSubmit} noValidate>
        <h2 id={titleId}>
          {t('Novo compromisso')} · {dayMonth(startsAt)} {clockText(startsAt.getHours(), startsAt.getMinutes())}
        </h2>
        <Field label="Buscar paciente" help={null}>
          <input value={search} placeholder={t('Nome do pet')} onChange={(event) => setSearch(event.target.value)} autoFocus />
        </Field>
        {matches.length === 0 ? (
          <p className="pd-muted">{t('Nenhum paciente encontrado.')}</p>
        ) : (
          <ul className="pd-agenda-picks">
            {matches.map((patient) => (
              <li key={patient.id}>
                <button type="button" aria-pressed={patient.id === patientId} onClick={() => setPatientId(patient.id)}>
                  {patient.name}
                </button>
              </li>
            ))}
          </ul>
        )}
        <Field label="Tipo" help={null}>
          <select value={kind} onChange={(event) => setKind(event.target.value as AppointmentKind)}>
            {appointmentKinds.map((value) => (
              <option key={value} value={value}>
                {t(kindLabels[value])}
              </option>
            ))}
          </select>
        </Field>
        <Field label="Duração" help={null}>
          <select value={duration} onChange={(event) => setDuration(Number(event.target.value))}>
            <option value={30}>{t('30 minutos')}</option>
            <option value={60}>{t('60 minutos')}</option>
          </select>
        </Field>
        <Field label="Observação" help={null}>
          <textarea value={notes} rows={2} onChange={(event) => setNotes(event.target.value)} />
        </Field>
        {submit.errorAlert}
        <div className="pd-agenda-form-buttons">
          <Button onClick={onClose}>{t('Cancelar')}</Button>
          <Button type="submit" variant="primary" busy={submit.busy}>
            {t('Marcar')}
          </Button>
        </div>
      </form>
    </Modal>
  );
}
