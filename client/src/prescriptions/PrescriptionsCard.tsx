// The patient page's card of prescriptions: 30 at a time, old empty ones behind their toggle,
// "Repetir" on the newest with items (one server transaction), joint-print selection in click order.
import { useState } from 'react';
import { errorText } from '../errors/errorText';
import { translate as t } from '../i18n';
import type { PatientCardProps } from '../patients/cardRegistry';
import { RecordDeleteButton } from '../records/RecordDeleteButton';
import { navigate } from '../routing/router';
import { useSession } from '../session/SessionProvider';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
import { formatDate, todayIso } from '../ui/format';
import { useRows } from '../ui/hooks/useRows';
import { cardGroups, cardHeading, cardItemNames, toggleSelection } from './prescriptionModel';
import { createPrescription, patientPrescriptions, repeatPrescription, type ListedPrescription } from './prescriptionsData';
import './prescriptions.css';

const pageSize = 30;

export function PrescriptionsCard({ patient }: PatientCardProps) {
  const { clinic } = useSession();
  const list = useRows(() => patientPrescriptions(patient.clinic_id, patient.id), [patient.clinic_id, patient.id]);
  const [shownCount, setShownCount] = useState(pageSize);
  const [showEmpty, setShowEmpty] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const canWrite = !!clinic && clinic.role !== 'auxiliar';
  const [now] = useState(() => Date.now());
  const groups = cardGroups(list.data ?? [], now);
  const rows = showEmpty ? (list.data ?? []) : groups.shown;
  const visible = rows.slice(0, shownCount);

  const run = async (action: () => Promise<string>) => {
    setBusy(true);
    setFailure(null);
    try {
      navigate(`/pacientes/${patient.id}/prescricoes/${await action()}`);
    } catch (error) {
      setFailure(errorText(error));
      setBusy(false);
    }
  };

  const line = (row: ListedPrescription) => {
    const count = row.prescription_items.length;
    const items = count === 0 ? t('Sem itens') : `${count === 1 ? t('1 item') : t('{n} itens', { n: count })}: ${cardItemNames(row)}`;
    return cardHeading(row) ? `${formatDate(row.issued_on)} · ${items}` : items;
  };

  const actions = canWrite ? (
    <Button onClick={() => void run(() => createPrescription(patient.clinic_id, patient.id, todayIso()))} disabled={busy}>
      {t('Nova prescrição')}
    </Button>
  ) : null;

  return (
    <Card title="Prescrições" actions={actions}>
      {failure || list.error ? <Alert tone="error">{failure ?? list.error}</Alert> : null}
      {(list.data ?? []).length === 0 && !list.loading ? <p className="pd-muted">{t('Nenhuma prescrição ainda.')}</p> : null}
      {visible.length > 0 ? (
        <>
          <ul className="pd-rx-list">
            {visible.map((row) => {
              const order = selected.indexOf(row.id);
              return (
                <li key={row.id}>
                  <input
                    type="checkbox"
                    aria-label={t('Selecionar para imprimir')}
                    checked={order !== -1}
                    onChange={() => setSelected((current) => toggleSelection(current, row.id))}
                  />
                  {order !== -1 ? <span className="pd-badge">{order + 1}</span> : null}
                  <div>
                    <a href={`#/pacientes/${patient.id}/prescricoes/${row.id}`}>{cardHeading(row) ?? t('Prescrição de {d}', { d: formatDate(row.issued_on) })}</a>
                    <span className="pd-muted">{line(row)}</span>
                  </div>
                  {canWrite && row.id === groups.repeatId ? (
                    <Button
                      title={t('Abre uma cópia com a data de hoje. Se o peso mudou, a prescrição oferece recalcular as doses.')}
                      disabled={busy}
                      onClick={() => void run(() => repeatPrescription(row.id))}
                    >
                      {t('Repetir')}
                    </Button>
                  ) : null}
                  {canWrite ? (
                    <RecordDeleteButton
                      table="prescriptions"
                      id={row.id}
                      patientId={patient.id}
                      what={t('a prescrição de {d}', { d: formatDate(row.issued_on) })}
                      label={t('Apagar a prescrição de {d}', { d: formatDate(row.issued_on) })}
                      onDeleted={list.reload}
                    />
                  ) : null}
                </li>
              );
            })}
          </ul>
          {rows.length > shownCount ? (
            <Button onClick={() => setShownCount(shownCount + pageSize)}>{t('Mostrar mais ({n} restantes)', { n: rows.length - shownCount })}</Button>
          ) : null}
        </>
      ) : null}
      {groups.hiddenEmpty.length > 0 ? (
        <button type="button" className="pd-link-button" onClick={() => setShowEmpty(!showEmpty)}>
          {showEmpty ? t('Esconder as prescrições vazias') : t('Mostrar {n} prescrições vazias (sem itens)', { n: groups.hiddenEmpty.length })}
        </button>
      ) : null}
      {selected.length > 0 ? (
        <p>
          <a href={`#/pacientes/${patient.id}/prescricoes/imprimir-varias?ids=${selected.join(',')}`}>{t('Imprimir selecionadas ({n})', { n: selected.length })}</a>
        </p>
      ) : (list.data ?? []).length > 1 ? (
        <p className="pd-muted">{t('Para imprimir várias juntas, marque as caixinhas na ordem em que devem sair.')}</p>
      ) : null}
    </Card>
  );
}
