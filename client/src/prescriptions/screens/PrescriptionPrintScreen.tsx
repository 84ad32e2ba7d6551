// A saved prescription on paper: one A4 sheet per sheet number, a toolbar with the print
// settings of this computer, the warnings, the ways of handing it over and the print buttons.
// Every print publishes a checkable copy; the code box appears once the server answers it.
import { useMemo, useState } from 'react';
import type { OwnerPlan } from '../../engine/verification';
import { language, translate as t } from '../../i18n';
import { doseWeight, doseWeightCheck } from '../../engine/prescriptions';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
import type { PrintParts } from '../../records/print/printData';
import { sendRequested, usePrintFileName, usePrintSession } from '../../records/print/printScreen';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';
import { SendToTutor } from '../../records/sendToTutor/SendToTutor';
import { openWhatsApp } from '../../records/tutorMessage';
import type { ScreenProps } from '../../routing/routes';
import { readLocal, writeLocal } from '../../platform/storage';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Loading } from '../../ui/Loading';
import { PrintButtons } from '../../ui/PrintButtons';
import { PrintCheck, PrintHeaderCheck, PrintToolbar } from '../../ui/PrintToolbar';
import { PrintToolbarStart } from '../../ui/PrintToolbarStart';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { usePrintHeader } from '../../ui/printPrefs';
import { itemsIn, readDraft, type Draft } from '../prescriptionModel';
import { loadPrescription, prescriptionPrescriber, type LoadedPrescription, type Prescriber } from '../prescriptionsData';
import { PrescriptionSheets, usePatientPhoto, usePrintSubtitle } from '../print/PrescriptionSheets';
import { whatsAppPrescriptionText } from '../print/rxSheets';
import { SignatureGuide } from '../print/SignatureGuide';

const ownerQrKey = 'pd-receita-qr-tutor';
const readOwnerQr = () => readLocal(ownerQrKey) !== '0';
const writeOwnerQr = (shown: boolean) => writeLocal(ownerQrKey, shown ? null : '0');

interface PrintProps {
  patient: PagePatient;
  weights: readonly PageWeight[];
  loaded: LoadedPrescription;
  parts: PrintParts;
  prescriber: Prescriber;
  userId: string | null;
  autoSend: boolean;
}

function PrescriptionPrint({ patient, weights, loaded, parts, prescriber, userId, autoSend }: PrintProps) {
  const { clinic } = useSession();
  const engine = useEngine();
  const [header, setHeader] = usePrintHeader();
  const [subtitle, setSubtitle] = usePrintSubtitle();
  const assistant = !clinic || clinic.role === 'auxiliar';
  // "0" hides the owner-app QR; it is shown by default.
  const [ownerQr, setOwnerQrState] = useState(() => readOwnerQr());
  const setOwnerQr = (shown: boolean) => {
    writeOwnerQr(shown);
    setOwnerQrState(shown);
  };
  const [plan, setPlan] = useState<OwnerPlan | null>(null);
  const photoAddress = usePatientPhoto(patient);
  const [withPhoto, setWithPhoto] = useState(false);
  const { row, items } = loaded;
  const draft: Draft = useMemo(() => readDraft(row, items, (patient.ideal_weight_kg ?? 0) > 0), [row, items, patient.ideal_weight_kg]);
  const fileName = `${t('Receita')} - ${patient.name}`;
  usePrintFileName(fileName);

  const latestKg = weights[0]?.weight_kg ?? null;
  const current = engine.calculate(() => doseWeight({ basis: row.weight_basis, idealWeightKg: patient.ideal_weight_kg, latestWeightKg: latestKg }))?.result ?? null;
  const weightCheck =
    engine.calculate(() =>
      doseWeightCheck({ hasCatalogItems: items.some((item) => item.nutraceutical_id), storedDoseWeightKg: row.dose_weight_kg, currentDoseWeightKg: current?.weightKg ?? null }),
    )?.result ?? null;
  const missingVehicle = draft.formulas.some((formula, index) => itemsIn(draft, index + 1).some((item) => item.name.trim()) && !formula.vehicle.trim());
  const sendText = () =>
    whatsAppPrescriptionText({ draft, patientName: patient.name, tutorName: patient.tutors?.full_name, vetName: prescriber.fullName, vetCrmv: prescriber.crmv, clinicName: parts.clinic?.name });

  return (
    <div className="pd-rxp-print">
      <PrintToolbar>
        <PrintToolbarStart backTo={`/pacientes/${patient.id}/prescricoes/${row.id}`} backLabel="Voltar à prescrição" />
        <PrintHeaderCheck checked={header} onChange={setHeader} />
        {photoAddress ? <PrintCheck checked={withPhoto} onChange={setWithPhoto} label="Foto do animal" /> : null}
        <span title={t('Desmarque para prescrever outros produtos (ex.: medicação de pet shop) sem esse subtítulo. Fica lembrado neste computador.')}>
          <PrintCheck checked={subtitle} onChange={setSubtitle} label={'Subtítulo "Nutracêuticos e suplementos"'} />
        </span>
        {assistant ? null : (
          <span title={t('QR para o tutor abrir a receita no app do tutor e assinar o acompanhamento. Fica lembrado neste computador.')}>
            <PrintCheck checked={ownerQr} onChange={setOwnerQr} label="QR do app do tutor" />
          </span>
        )}
        {weightCheck?.outdated && row.dose_weight_kg && current?.weightKg ? (
          <Alert tone="warn">
            {t('Atenção: doses calculadas para {a} kg; o peso agora é {b} kg. Abra a prescrição e clique em "Recalcular doses".', {
              a: formatNumber(row.dose_weight_kg, 2),
              b: formatNumber(current.weightKg, 2),
            })}
          </Alert>
        ) : null}
        {missingVehicle ? (
          <Alert tone="warn">
            {t('Há fórmula manipulada sem veículo (cápsulas, pasta, sachê…). A farmácia vai precisar dessa informação: volte à prescrição e preencha.')}
          </Alert>
        ) : null}
        <div className="pd-rxp-deliver" role="group" aria-label={t('Entregar')}>
          <span className="pd-rxp-deliver-label">{t('Entregar')}</span>
          <Button onClick={() => void openWhatsApp(patient.tutors?.phone, sendText())}>{t('Enviar pelo WhatsApp')}</Button>
          {language() === 'pt' ? <SignatureGuide /> : null}
          {clinic ? (
            <SendToTutor
              clinicId={clinic.clinicId}
              patientId={patient.id}
              kind="receita"
              sourceId={row.id}
              title={`${t('Prescrição')} · ${patient.name}`}
              petName={patient.name}
              tutor={patient.tutors ? { full_name: patient.tutors.full_name, phone: patient.tutors.phone } : null}
              clinicName={parts.clinic?.name ?? ''}
              autoSend={autoSend}
              plan={plan?.plan}
            />
          ) : null}
          <PrintButtons fileName={fileName} />
        </div>
      </PrintToolbar>
      <PrescriptionSheets patient={patient} weights={weights} loaded={loaded} parts={parts} prescriber={prescriber} userId={userId} header={header} subtitle={subtitle} photo={withPhoto ? photoAddress : null} ownerApp={!assistant && ownerQr} onPlan={setPlan} />
    </div>
  );
}

export default function PrescriptionPrintScreen({ params }: ScreenProps) {
  const { clinicId, userId, print } = usePrintSession();
  const patientId = params.id ?? '';
  const rxId = params.rxId ?? '';
  const page = useAnswer(clinicId ? () => patientPage(clinicId, patientId) : null, [clinicId, patientId]);
  const rx = useAnswer(clinicId ? () => loadPrescription(clinicId, patientId, rxId) : null, [clinicId, patientId, rxId]);
  const prescriber = useAnswer(clinicId ? () => prescriptionPrescriber(clinicId, rxId) : null, [clinicId, rxId]);

  const failure = page.error ?? rx.error ?? prescriber.error;
  if (failure) return <RecordLoadProblem pageClass="pd-rxp-print" patientId={patientId} message={failure} />;
  if (!page.data || rx.loading || !prescriber.data || print.waiting) return <Loading />;
  if (!page.data.patient) return <RecordLoadProblem pageClass="pd-rxp-print" patientId={patientId} message={t('Paciente não encontrado nesta clínica.')} />;
  if (!rx.data) return <RecordLoadProblem pageClass="pd-rxp-print" patientId={patientId} message={t('Prescrição não encontrada nesta clínica.')} />;
  return (
    <PrescriptionPrint
      patient={page.data.patient}
      weights={page.data.weights}
      loaded={rx.data}
      parts={print.parts}
      prescriber={prescriber.data}
      userId={userId}
      autoSend={sendRequested()}
    />
  );
}
