// "Agenda": the clinic's week of appointments, booking from an empty half hour and cancelling.
import { useState } from 'react';
import { markForTranslation as m, translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { SectionTabs } from '../../ui/SectionTabs';
import { askConfirm } from '../../ui/dialogs';
import { useRows } from '../../ui/hooks/useRows';
import { errorText } from '../../errors/errorText';
import { appointmentKinds, kindLabels } from '../agendaKinds';
import { activePatients, deleteAppointment, weekAppointments, type AppointmentRow, type NamedPatient } from '../followupsData';
import { AppointmentForm } from '../components/AppointmentForm';
import { AppointmentCard } from '../components/AppointmentCard';
import { cellKey, cellOf, clockText, dayMonth, localDayAt, localIsoDay, slotTimes, weekDays, weekRange, weekStart } from '../week';
import '../followups.css';

const dayHeads = [m('Seg'), m('Ter'), m('Qua'), m('Qui'), m('Sex'), m('Sáb'), m('Dom')];

export default function AgendaScreen() {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const [start, setStart] = useState(() => weekStart(new Date()));
  const [booking, setBooking] = useState<Date | null>(null);
  const [open, setOpen] = useState<AppointmentRow | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const { from, to } = weekRange(start);
  const appointments = useRows<AppointmentRow>(clinicId ? () => weekAppointments(clinicId, from, to) : null, [clinicId, from.getTime()]);
  const patients = useRows<NamedPatient>(clinicId ? () => activePatients(clinicId) : null, [clinicId]);
  if (!clinic || !clinicId) return null;

  const names = new Map((patients.data ?? []).map((patient) => [patient.id, patient.name]));
  const nameOf = (row: AppointmentRow) => names.get(row.patient_id) ?? t('Paciente');
  const byCell = new Map<string, AppointmentRow[]>();
  for (const row of appointments.data ?? []) {
    const cell = cellOf(row.starts_at);
    if (cell) byCell.set(cell, [...(byCell.get(cell) ?? []), row]);
  }
  const days = weekDays(start);
  const today = localIsoDay(new Date());
  const canWrite = clinic.role !== 'auxiliar';

  const cancel = async (row: AppointmentRow) => {
    if (!(await askConfirm(t('Cancelar este compromisso?'), { danger: true }))) return;
    setFailure(null);
    try {
      await deleteAppointment(clinicId, row.id);
      setOpen(null);
      appointments.reload();
    } catch (error) {
      setFailure(errorText(error));
    }
  };

  return (
    <div className="pd-agenda">
      <SectionTabs group="agenda" />
      <PageHeader
        title="Agenda"
        subtitle={`${dayMonth(days[0]!)} ${t('a')} ${dayMonth(days[6]!)}`}
        actions={
          <div className="pd-agenda-nav">
            <Button aria-label={t('Semana anterior')} onClick={() => setStart(localDayAt(start, -7))}>
              ‹
            </Button>
            <Button onClick={() => setStart(weekStart(new Date()))}>{t('Hoje')}</Button>
            <Button aria-label={t('Próxima semana')} onClick={() => setStart(localDayAt(start, 7))}>
              ›
            </Button>
          </div>
        }
      />
      <div className="pd-agenda-legend">
        {appointmentKinds.map((kind) => (
          <span key={kind} className={`pd-agenda-swatch pd-agenda-${kind}`}>
            {t(kindLabels[kind])}
          </span>
        ))}
      </div>
      {appointments.error ? <Alert tone="error">{appointments.error}</Alert> : null}
      {patients.error ? <Alert tone="error">{patients.error}</Alert> : null}
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {appointments.loading && !appointments.data ? <Loading /> : null}
      <div className="pd-agenda-scroll">
        <table className="pd-agenda-grid">
          <thead>
            <tr>
              <th scope="col">{t('Hora')}</th>
              {days.map((day, index) => (
                <th key={index} scope="col" className={localIsoDay(day) === today ? 'pd-agenda-today' : undefined}>
                  {t(dayHeads[index]!)} {dayMonth(day)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {slotTimes.map(({ hours, minutes }) => (
              <tr key={`${hours}:${minutes}`}>
                <th scope="row">{clockText(hours, minutes)}</th>
                {days.map((day, index) => {
                  const rows = byCell.get(cellKey(day, hours, minutes)) ?? [];
                  return (
                    <td key={index}>
                      {rows.length > 0 ? (
                        rows.map((row) => (
                          <button
                            key={row.id}
                            type="button"
                            className={`pd-agenda-item pd-agenda-${row.kind}`}
                            title={`${nameOf(row)} · ${t(kindLabels[row.kind])}${row.duration_min === 60 ? ' · 60 min' : ''}`}
                            onClick={() => setOpen(row)}
                          >
                            {nameOf(row)} · {t(kindLabels[row.kind])}
                            {row.duration_min === 60 ? ' · 60 min' : ''}
                          </button>
                        ))
                      ) : canWrite ? (
                        <button
                          type="button"
                          className="pd-agenda-cell"
                          aria-label={`${t('Marcar')} ${dayMonth(day)} ${clockText(hours, minutes)}`}
                          onClick={() => setBooking(localDayAt(day, 0, hours, minutes))}
                        />
                      ) : null}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p className="pd-muted pd-followup-note">{t('Toque num horário livre para marcar. Toque num compromisso para ver ou cancelar.')}</p>
      {booking ? (
        <AppointmentForm
          clinicId={clinicId}
          startsAt={booking}
          patients={patients.data ?? []}
          onClose={() => setBooking(null)}
          onSaved={() => {
            setBooking(null);
            appointments.reload();
          }}
        />
      ) : null}
      {open ? (
        <AppointmentCard
          appointment={open}
          patientName={nameOf(open)}
          canCancel={canWrite}
          onClose={() => setOpen(null)}
          onCancel={() => void cancel(open)}
        />
      ) : null}
    </div>
  );
}
