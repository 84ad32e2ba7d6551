// What a patient's record screen shows when it cannot open: the reason and the way back.
import { translate as t } from '../i18n';
import { Alert } from '../ui/Alert';

interface RecordLoadProblemProps {
  /** The screen's own page class, so the message sits where the screen would. */
  pageClass: string;
  patientId: string;
  message: string;
}

export function RecordLoadProblem({ pageClass, patientId, message }: RecordLoadProblemProps) {
  return (
    <div className={pageClass}>
      <Alert tone="error">{message}</Alert>
      <a href={`#/pacientes/${patientId}`}>← {t('Voltar ao paciente')}</a>
    </div>
  );
}
