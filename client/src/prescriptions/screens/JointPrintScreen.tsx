// Several prescriptions of one patient printed together, in the order chosen on the patient's
// card: each one's sheets in turn, with one toolbar for all.
import { useEffect, useMemo } from 'react';
import { translate as t } from '../../i18n';
import { patientPage } from '../../patients/patientsData';
import { printParts, type PrintParts } from '../../records/print/printData';
import type { ScreenProps } from '../../routing/routes';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Loading } from '../../ui/Loading';
import { PrintButtons } from '../../ui/PrintButtons';
import { PrintCheck, PrintHeaderCheck, PrintToolbar } from '../../ui/PrintToolbar';
import { PrintToolbarStart } from '../../ui/PrintToolbarStart';
import { useAnswer } from '../../ui/hooks/useRows';
import { usePrintHeader } from '../../ui/printPrefs';
import { loadJointPrint } from '../prescriptionsData';
import { PrescriptionSheets, usePrintSubtitle } from '../print/PrescriptionSheets';
import { jointPrintIds } from '../print/rxSheets';

const noParts: PrintParts = { clinic: null, logoUrl: null, signer: { signature: null, fullName: null, crmv: null } };

function queryIds(): string[] {
  return jointPrintIds(new URLSearchParams(window.location.hash.split('?')[1] ?? '').get('ids'));
}

export default function JointPrintScreen({ params }: ScreenProps) {
  const { clinic, session } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const userId = session?.user.id ?? null;
  const patientId = params.id ?? '';
  const ids = useMemo(queryIds, []);
  const [header, setHeader] = usePrintHeader();
  const [subtitle, setSubtitle] = usePrintSubtitle();
  const page = useAnswer(clinicId ? () => patientPage(clinicId, patientId) : null, [clinicId, patientId]);
  const printed = useAnswer(clinicId ? () => loadJointPrint(clinicId, patientId, ids) : null, [clinicId, patientId, ids.join(',')]);
  const parts = useAnswer(clinicId && userId ? () => printParts(clinicId, userId) : null, [clinicId, userId]);
  useEffect(() => {
    const previous = document.title;
    document.title = t('Receitas');
    return () => {
      document.title = previous;
    };
  }, []);

  const failure = page.error ?? printed.error;
  const patient = page.data?.patient ?? null;
  const count = printed.data?.length ?? 0;
  return (
    <div className="pd-rxp-print">
      <PrintToolbar>
        <PrintToolbarStart backTo={`/pacientes/${patientId}`} backLabel="Voltar ao paciente" />
        <PrintHeaderCheck checked={header} onChange={setHeader} />
        <PrintCheck checked={subtitle} onChange={setSubtitle} label={'Subtítulo "Nutracêuticos e suplementos"'} />
        <span>{count === 1 ? t('1 prescrição') : t('{n} prescrições', { n: count })}</span>
        <PrintButtons fileName={t('Receitas')} />
      </PrintToolbar>
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {!failure && (!page.data || printed.loading || (parts.loading && !parts.data)) ? <Loading /> : null}
      {!failure && page.data && !patient ? <Alert tone="error">{t('Paciente não encontrado nesta clínica.')}</Alert> : null}
      {patient && printed.data
        ? printed.data.map(({ loaded, prescriber }) => (
            <PrescriptionSheets
              key={loaded.row.id}
              patient={patient}
              weights={page.data?.weights ?? []}
              loaded={loaded}
              parts={parts.data ?? noParts}
              prescriber={prescriber}
              userId={userId}
              header={header}
              subtitle={subtitle}
            />
          ))
        : null}
    </div>
  );
}
