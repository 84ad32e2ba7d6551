// The patient's vaccination record: the form that adds an application, and the list with each
// vaccine's due date and status.
import { useMemo, useState } from 'react';
import { defaultVaccineDue, vaccineCatalog, vaccineStatus, type VaccineLine, type VaccineStatusResult } from '../../engine/vaccines';
import { markForTranslation as m, translate as t } from '../../i18n';
import type { PatientCardProps } from '../../patients/cardRegistry';
import { RecordDeleteButton } from '../../records/RecordDeleteButton';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { formatDate, todayIso } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useRows } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { insertVaccine, patientVaccines, type VaccineRow } from '../followupsData';
import { latestApplicationIds, vaccineProblem } from '../vaccineForm';
import '../followups.css';

function StatusBadge({ status, label }: { status: string; label: string }) {
  return <Badge tone={status === 'em_dia' ? 'ok' : 'warn'}>{t(label)}</Badge>;
}

const overallLabels: Record<string, string> = { em_dia: m('Em dia'), vence_em_breve: m('Vence em breve'), atrasada: m('Atrasada') };

export function VaccineCard({ patient }: PatientCardProps) {
  const { clinic } = useSession();
  const engine = useEngine();
  const today = todayIso();
  const rows = useRows<VaccineRow>(() => patientVaccines(patient.clinic_id, patient.id), [patient.clinic_id, patient.id]);
  const catalog = useMemo(() => engine.calculate(() => vaccineCatalog())?.result ?? [], [engine.ready]);
  const choices = catalog.filter((vaccine) => vaccine.species.includes(patient.species));
  const names = new Map(catalog.map((vaccine) => [vaccine.code as string, vaccine.name]));

  const [vaccine, setVaccine] = useState('');
  const [otherName, setOtherName] = useState('');
  const [appliedOn, setAppliedOn] = useState(today);
  const [nextDueOn, setNextDueOn] = useState('');
  const [batch, setBatch] = useState('');
  const [vetName, setVetName] = useState('');
  const chosen = vaccine || choices[0]?.code || '';

  const list = rows.data ?? [];
  const status: VaccineStatusResult | null =
    engine.calculate(
      () =>
        vaccineStatus({
          patientId: patient.id,
          applications: list.map((row) => ({ vaccine: row.vaccine, applied_on: row.applied_on, next_due_on: row.next_due_on })),
          today,
        }),
      patient.id,
    )?.result ?? null;
  const lineOf = new Map<string, VaccineLine>((status?.lines ?? []).map((line) => [line.vaccine, line]));
  const badged = latestApplicationIds(list);
  const hintDue = nextDueOn === '' && appliedOn !== '' ? (engine.calculate(() => defaultVaccineDue({ appliedOn }))?.result ?? null) : null;

  const submit = useSubmit(
    async () => {
      await insertVaccine(patient.clinic_id, patient.id, {
        vaccine: chosen,
        other_name: chosen === 'outra' ? otherName.trim() : null,
        applied_on: appliedOn,
        next_due_on: nextDueOn || null,
        batch: batch.trim() || null,
        vet_name: vetName.trim() || null,
      });
      setNextDueOn('');
      setBatch('');
      setOtherName('');
      rows.reload();
    },
    {
      check: () => {
        const problem = vaccineProblem({ vaccine: chosen, otherName, appliedOn, nextDueOn }, today);
        return problem ? t(problem) : null;
      },
    },
  );

  const canWrite = clinic !== null && clinic.role !== 'auxiliar';
  const badge = status && status.status !== 'sem_registro' ? <StatusBadge status={status.status} label={overallLabels[status.status] ?? ''} /> : null;

  return (
    <Card title="Vacinas" actions={badge} className="pd-vaccine-card">
      {canWrite ? (
        <form className="pd-vaccine-form" onSubmit={submit.onSubmit} noValidate>
          <Field label="Vacina" help={null}>
            <select value={chosen} onChange={(event) => setVaccine(event.target.value)}>
              {choices.map((choice) => (
                <option key={choice.code} value={choice.code}>
                  {t(choice.name)}
                </option>
              ))}
            </select>
          </Field>
          {chosen === 'outra' ? (
            <Field label="Nome da vacina" help={null}>
              <input value={otherName} maxLength={80} onChange={(event) => setOtherName(event.target.value)} />
            </Field>
          ) : null}
          <Field label="Data da aplicação" help={null}>
            <input type="date" value={appliedOn} max={today} onChange={(event) => setAppliedOn(event.target.value)} />
          </Field>
          <Field
            label="Próxima dose"
            help={null}
            hint={hintDue ? t('Sem data de próxima dose, o reforço fica em {d} (1 ano depois).', { d: formatDate(hintDue) }) : undefined}
          >
            <input type="date" value={nextDueOn} min={appliedOn || undefined} onChange={(event) => setNextDueOn(event.target.value)} />
          </Field>
          <Field label="Lote" help={null}>
            <input value={batch} maxLength={60} onChange={(event) => setBatch(event.target.value)} />
          </Field>
          <Field label="Veterinário" help={null}>
            <input value={vetName} maxLength={120} onChange={(event) => setVetName(event.target.value)} />
          </Field>
          <div className="pd-vaccine-submit">
            <Button type="submit" variant="primary" busy={submit.busy}>
              {t('Adicionar vacina')}
            </Button>
          </div>
          {submit.errorAlert}
        </form>
      ) : null}
      {rows.loading && !rows.data ? <Loading /> : null}
      {rows.error ? <Alert tone="error">{rows.error}</Alert> : null}
      {rows.data && list.length === 0 ? <p className="pd-muted">{t('Nenhuma vacina registrada.')}</p> : null}
      {list.length > 0 ? (
        <table className="pd-followup-table">
          <thead>
            <tr>
              <th scope="col">{t('Vacina')}</th>
              <th scope="col">{t('Aplicada em')}</th>
              <th scope="col">{t('Próxima dose')}</th>
            </tr>
          </thead>
          <tbody>
            {list.map((row) => {
              const name = row.vaccine === 'outra' && row.other_name ? row.other_name : t(names.get(row.vaccine) ?? row.vaccine);
              const line = badged.has(row.id) ? lineOf.get(row.vaccine) : undefined;
              const due = line?.dueOn ?? row.next_due_on ?? engine.calculate(() => defaultVaccineDue({ appliedOn: row.applied_on }))?.result ?? null;
              return (
                <tr key={row.id}>
                  <td>
                    <strong>{name}</strong>
                    {row.batch ? <div className="pd-muted">{t('Lote {b}', { b: row.batch })}</div> : null}
                    {row.place ? <div className="pd-muted">{row.place}</div> : null}
                    {row.source === 'tutor' ? <Badge tone="info">{t('Informada pelo tutor')}</Badge> : null}
                    <div className="pd-vaccine-delete">
                      <RecordDeleteButton
                        table="patient_vaccines"
                        id={row.id}
                        patientId={patient.id}
                        what={t('a vacina {n} de {d}', { n: name, d: formatDate(row.applied_on) })}
                        onDeleted={rows.reload}
                      />
                    </div>
                  </td>
                  <td>{formatDate(row.applied_on)}</td>
                  <td>
                    {formatDate(due)} {line ? <StatusBadge status={line.status} label={overallLabels[line.status] ?? line.statusLabel} /> : null}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      ) : null}
      <p className="pd-muted pd-followup-note">
        {t('O reforço padrão é anual. Você pode escolher outra data para a próxima dose. As regras ainda serão validadas pelo Prof. Velmo.')}
      </p>
    </Card>
  );
}
