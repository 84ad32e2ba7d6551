// A saved prescription on paper: one A4 sheet per sheet number, a toolbar with the print
// settings of this computer, the warnings, the ways of handing it over and the print buttons.
// Every print publishes a checkable copy; the code box appears once the server answers it.
import { useEffect, useMemo, useState } from 'react';
import { breedDisplayName, language, markForTranslation as m, translate as t } from '../../i18n';
import { doseWeight, doseWeightCheck } from '../../engine/prescriptions';
import { verificationSnapshot, type VerificationSnapshot } from '../../engine/verification';
import { labelOf, sexLabels, speciesLabels } from '../../patients/labels';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
import type { PatientBoxEntry } from '../../records/print/PrintSheetParts';
import { printParts, type PrintParts } from '../../records/print/printData';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';
import { SendToTutor } from '../../records/sendToTutor/SendToTutor';
import { openWhatsApp } from '../../records/tutorMessage';
import type { ScreenProps } from '../../routing/routes';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Loading } from '../../ui/Loading';
import { PrintButtons } from '../../ui/PrintButtons';
import { PrintCheck, PrintHeaderCheck, PrintToolbar } from '../../ui/PrintToolbar';
import { PrintToolbarStart } from '../../ui/PrintToolbarStart';
import { ageText, formatDate, formatFixed, formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { printsPart, setPrintsPart, usePrintHeader } from '../../ui/printPrefs';
import { itemsIn, readDraft, type Draft } from '../prescriptionModel';
import { loadPrescription, prescriptionPrescriber, publishVerification, type LoadedPrescription, type Prescriber } from '../prescriptionsData';
import { RxSheetView } from '../print/RxSheetView';
import { prescriptionSheets, whatsAppPrescriptionText } from '../print/rxSheets';
import { SignatureGuide } from '../print/SignatureGuide';
import '../print/rxPrint.css';

export const withoutSubtitleKey = 'pd-receita-sem-subtitulo';
const publishDelayMs = 300;
const noParts: PrintParts = { clinic: null, logoUrl: null, signer: { signature: null, fullName: null, crmv: null } };

function patientEntries(patient: PagePatient, latest: PageWeight | undefined): PatientBoxEntry[] {
  const species = labelOf(speciesLabels, patient.species);
  const sex = labelOf(sexLabels, patient.sex);
  const join = (parts: (string | null | undefined)[], by: string) => parts.filter(Boolean).join(by);
  const ideal = (patient.ideal_weight_kg ?? 0) > 0 ? t('ideal {kg} kg', { kg: formatFixed(patient.ideal_weight_kg, 2) }) : null;
  return [
    { label: m('Paciente'), value: join([patient.name, patient.microchip?.trim() ? t('microchip {n}', { n: patient.microchip.trim() }) : null], ' · ') },
    { label: m('Espécie / raça'), value: join([species ? t(species) : null, breedDisplayName(patient.breeds) || null], ' / ') },
    { label: m('Sexo / idade'), value: join([sex ? t(sex) : null, patient.birth_date ? ageText(patient.birth_date) : null], ' / ') },
    { label: m('Peso'), value: join([latest ? `${formatFixed(latest.weight_kg, 2)} kg (${formatDate(latest.measured_on)})` : null, ideal], ' · ') },
    { label: m('Tutor'), value: patient.tutors?.full_name?.trim() || '—' },
  ];
}

/** The published code for the current copy: asked 300 ms after the copy settles, null on failure. */
function usePublishedCode(rxId: string, snapshot: VerificationSnapshot | null): string | null {
  const [code, setCode] = useState<string | null>(null);
  const key = snapshot ? JSON.stringify(snapshot) : null;
  useEffect(() => {
    if (!key) return;
    let current = true;
    const timer = setTimeout(() => {
      publishVerification(rxId, JSON.parse(key)).then(
        (answer) => {
          if (current) setCode(answer);
        },
        () => {
          if (current) setCode(null);
        },
      );
    }, publishDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [rxId, key]);
  return code;
}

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
  const [subtitle, setSubtitleState] = useState(() => printsPart(withoutSubtitleKey));
  const setSubtitle = (shown: boolean) => {
    setPrintsPart(withoutSubtitleKey, shown);
    setSubtitleState(shown);
  };
  const { row, items } = loaded;
  const draft: Draft = useMemo(() => readDraft(row, items, (patient.ideal_weight_kg ?? 0) > 0), [row, items, patient.ideal_weight_kg]);
  const sheets = useMemo(() => prescriptionSheets(draft), [draft]);
  const fileName = `${t('Receita')} - ${patient.name}`;
  useEffect(() => {
    const previous = document.title;
    document.title = fileName;
    return () => {
      document.title = previous;
    };
  }, [fileName]);

  const snapshot =
    engine.calculate(() =>
      verificationSnapshot({
        issuedOn: row.issued_on.slice(0, 10),
        formulas: row.formulas ?? [],
        singleFormula: row.single_formula,
        legacyFormula: { route: row.formula_route, vehicle: row.formula_vehicle, qsp: row.formula_qsp, dosage: row.formula_dosage },
        items: items.map((item) => ({ name: item.name, quantity: item.quantity, unit: item.unit, administration: item.administration, formula: item.formula, free_text: item.free_text })),
        pet: patient.name,
        species: patient.species,
        vetName: prescriber.fullName,
        vetCrmv: prescriber.crmv,
      }),
    )?.result ?? null;
  const code = usePublishedCode(row.id, snapshot);

  const latestKg = weights[0]?.weight_kg ?? null;
  const current = engine.calculate(() => doseWeight({ basis: row.weight_basis, idealWeightKg: patient.ideal_weight_kg, latestWeightKg: latestKg }))?.result ?? null;
  const weightCheck =
    engine.calculate(() =>
      doseWeightCheck({ hasCatalogItems: items.some((item) => item.nutraceutical_id), storedDoseWeightKg: row.dose_weight_kg, currentDoseWeightKg: current?.weightKg ?? null }),
    )?.result ?? null;
  const missingVehicle = draft.formulas.some((formula, index) => itemsIn(draft, index + 1).some((item) => item.name.trim()) && !formula.vehicle.trim());
  const doseNote =
    row.dose_weight_kg && row.dose_weight_kg > 0
      ? t(row.weight_basis === 'ideal' ? 'Doses calculadas para {kg} kg (peso ideal).' : 'Doses calculadas para {kg} kg (peso atual).', { kg: formatNumber(row.dose_weight_kg, 2) })
      : null;
  const signer = { signature: prescriber.userId && prescriber.userId === userId ? parts.signer.signature : null, fullName: prescriber.fullName, crmv: prescriber.crmv };
  const endsOn = (snapshot?.formulas ?? []).map((formula) => (formula.hideEnd ? null : formula.endsOn));
  const sendText = () =>
    whatsAppPrescriptionText({ draft, patientName: patient.name, tutorName: patient.tutors?.full_name, vetName: prescriber.fullName, vetCrmv: prescriber.crmv, clinicName: parts.clinic?.name });

  return (
    <div className="pd-rxp-print">
      <PrintToolbar>
        <PrintToolbarStart backTo={`/pacientes/${patient.id}/prescricoes/${row.id}`} backLabel="Voltar à prescrição" />
        <PrintHeaderCheck checked={header} onChange={setHeader} />
        <span title={t('Desmarque para prescrever outros produtos (ex.: medicação de pet shop) sem esse subtítulo. Fica lembrado neste computador.')}>
          <PrintCheck checked={subtitle} onChange={setSubtitle} label={'Subtítulo "Nutracêuticos e suplementos"'} />
        </span>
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
            />
          ) : null}
          <PrintButtons fileName={fileName} />
        </div>
      </PrintToolbar>
      {sheets.map((sheet) => (
        <RxSheetView
          key={sheet.recipe}
          sheet={sheet}
          draft={draft}
          clinic={parts.clinic}
          logoUrl={parts.logoUrl}
          header={header}
          subtitle={subtitle}
          patient={patientEntries(patient, weights[0])}
          doseNote={doseNote}
          endsOn={endsOn}
          signer={signer}
          code={code}
        />
      ))}
    </div>
  );
}

function wantsSending(): boolean {
  return new URLSearchParams(window.location.hash.split('?')[1] ?? '').get('enviar') === '1';
}

export default function PrescriptionPrintScreen({ params }: ScreenProps) {
  const { clinic, session } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const userId = session?.user.id ?? null;
  const patientId = params.id ?? '';
  const rxId = params.rxId ?? '';
  const page = useAnswer(clinicId ? () => patientPage(clinicId, patientId) : null, [clinicId, patientId]);
  const rx = useAnswer(clinicId ? () => loadPrescription(clinicId, patientId, rxId) : null, [clinicId, patientId, rxId]);
  const prescriber = useAnswer(clinicId ? () => prescriptionPrescriber(clinicId, rxId) : null, [clinicId, rxId]);
  const parts = useAnswer(clinicId && userId ? () => printParts(clinicId, userId) : null, [clinicId, userId]);

  const failure = page.error ?? rx.error ?? prescriber.error;
  if (failure) return <RecordLoadProblem pageClass="pd-rxp-print" patientId={patientId} message={failure} />;
  if (!page.data || rx.loading || !prescriber.data || (parts.loading && !parts.data)) return <Loading />;
  if (!page.data.patient) return <RecordLoadProblem pageClass="pd-rxp-print" patientId={patientId} message={t('Paciente não encontrado nesta clínica.')} />;
  if (!rx.data) return <RecordLoadProblem pageClass="pd-rxp-print" patientId={patientId} message={t('Prescrição não encontrada nesta clínica.')} />;
  return (
    <PrescriptionPrint
      patient={page.data.patient}
      weights={page.data.weights}
      loaded={rx.data}
      parts={parts.data ?? noParts}
      prescriber={prescriber.data}
      userId={userId}
      autoSend={wantsSending()}
    />
  );
}
