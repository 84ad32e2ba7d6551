// The delete button of a patient's records (weights, menus, exams…), the same on every card.
import { useState } from 'react';
import { backend } from '../backend/client';
import type { TableRows } from '../backend/generated';
import { errorText } from '../errors/errorText';
import { translate as t } from '../i18n';
import { useSession } from '../session/SessionProvider';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { askConfirm } from '../ui/dialogs';

export interface RecordDeleteButtonProps {
  table: keyof TableRows;
  id: string;
  patientId: string;
  /** What is deleted, as the sentence names it: "este peso". */
  what: string;
  /** An extra warning paragraph for the confirmation. */
  warning?: string;
  /** A card's own confirmation question and button label, in place of the common ones. */
  question?: string;
  /** The accessible name; the button then shows only the word "Apagar", which it contains. */
  label?: string;
  onDeleted(): void;
}

export function RecordDeleteButton({ table, id, patientId, what, warning, question: ownQuestion, label, onDeleted }: RecordDeleteButtonProps) {
  const { clinic } = useSession();
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  if (!clinic || clinic.role === 'auxiliar') return null;

  const remove = async () => {
    const question = ownQuestion ?? t('Deseja realmente excluir {o}? Não dá para desfazer.', { o: what });
    if (!(await askConfirm(warning ? `${question}\n\n${warning}` : question, { danger: true }))) return;
    setBusy(true);
    setFailure(null);
    try {
      const { data, error } = await backend()
        .from(table)
        .delete()
        .eq('id', id)
        .eq('clinic_id', clinic.clinicId)
        .eq('patient_id', patientId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0) {
        setFailure(t('Não foi possível excluir: você não tem permissão ou o item já tinha sido excluído.'));
        return;
      }
      onDeleted();
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <Button variant="danger" busy={busy} title={label ?? t('Excluir')} aria-label={label} onClick={remove}>
        {label ? t('Apagar') : t('Excluir {o}', { o: what })}
      </Button>
      {failure ? <Alert tone="error">{failure}</Alert> : null}
    </>
  );
}
