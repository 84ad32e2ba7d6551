// A clinic document on paper: the clinic head with the document's date, the title, who it is for,
// the patient box, the text as written and the signature footer.
import { breedDisplayName, markForTranslation as m, translate as t } from '../../i18n';
import { labelOf, sexLabels, speciesLabels } from '../../patients/labels';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
import { PatientBox, PrintHead, PrintSheet, SignatureFooter, type PatientBoxEntry } from '../../records/print/PrintSheetParts';
import type { PrintParts } from '../../records/print/printData';
import { usePrintFileName, usePrintSession } from '../../records/print/printScreen';
import type { ScreenProps } from '../../routing/routes';
import { Loading } from '../../ui/Loading';
import { PrintButtons } from '../../ui/PrintButtons';
import { PrintHeaderCheck, PrintToolbar } from '../../ui/PrintToolbar';
import { PrintToolbarStart } from '../../ui/PrintToolbarStart';
import { ageText, formatDate, formatFixed } from '../../ui/format';
import { useAnswer } from '../../ui/hooks/useRows';
import { usePrintHeader } from '../../ui/printPrefs';
import { loadDocument, type DocumentRow } from '../documentsData';
import { recipientLine } from '../documentText';
import '../documents.css';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';

function patientEntries(patient: PagePatient, latest: PageWeight | undefined): PatientBoxEntry[] {
  const species = labelOf(speciesLabels, patient.species);
  const sex = labelOf(sexLabels, patient.sex);
  const join = (parts: (string | null)[], by: string) => parts.filter(Boolean).join(by);
  return [
    { label: m('Paciente'), value: join([patient.name, patient.microchip?.trim() ? t('microchip {n}', { n: patient.microchip.trim() }) : null], ' · ') },
    { label: m('Espécie / raça'), value: join([species ? t(species) : null, breedDisplayName(patient.breeds) || null], ' / ') },
    { label: m('Sexo / idade'), value: join([sex ? t(sex) : null, patient.birth_date ? ageText(patient.birth_date) : null], ' / ') },
    { label: m('Peso'), value: latest ? `${formatFixed(latest.weight_kg, 2)} kg (${formatDate(latest.measured_on)})` : '' },
    { label: m('Tutor'), value: join([patient.tutors?.full_name ?? null, patient.tutors?.phone?.trim() || null], ' · ') },
  ];
}

function Sheet({ patient, weights, row, parts }: { patient: PagePatient; weights: readonly PageWeight[]; row: DocumentRow; parts: PrintParts }) {
  const [header, setHeader] = usePrintHeader();
  const fileName = `${row.title} - ${patient.name}`;
  usePrintFileName(fileName);
  const recipient = row.kind === 'encaminhamento' ? recipientLine(row.recipient, row.specialty) : '';
  return (
    <div className="pd-document-print">
      <PrintToolbar>
        <PrintToolbarStart backTo={`/pacientes/${patient.id}/documentos/${row.id}`} backLabel="Voltar ao documento" />
        <PrintHeaderCheck checked={header} onChange={setHeader} />
        <PrintButtons fileName={fileName} />
      </PrintToolbar>
      <PrintSheet label="Documento da clínica">
        <PrintHead clinic={parts.clinic} logoUrl={parts.logoUrl} shown={header} aside={formatDate(row.issued_on)} />
        <h1>{row.title}</h1>
        {recipient ? <p className="pd-document-recipient">{recipient}</p> : null}
        <PatientBox entries={patientEntries(patient, weights[0])} />
        {/* Shown as text: whatever was typed prints as typed, never as markup. */}
        <div className="pd-document-text">{row.body}</div>
        <SignatureFooter signer={parts.signer} />
      </PrintSheet>
    </div>
  );
}

export default function DocumentPrintScreen({ params }: ScreenProps) {
  const { clinicId, print } = usePrintSession();
  const patientId = params.id ?? '';
  const docId = params.docId ?? '';
  const page = useAnswer(clinicId ? () => patientPage(clinicId, patientId) : null, [clinicId, patientId]);
  const doc = useAnswer(clinicId ? () => loadDocument(clinicId, patientId, docId) : null, [clinicId, patientId, docId]);

  const failure = page.error ?? doc.error;
  if (failure) return <RecordLoadProblem pageClass="pd-document-page" patientId={patientId} message={failure} />;
  if (!page.data || doc.loading || print.waiting) return <Loading />;
  if (!page.data.patient) return <RecordLoadProblem pageClass="pd-document-page" patientId={patientId} message={t('Paciente não encontrado nesta clínica.')} />;
  if (!doc.data) return <RecordLoadProblem pageClass="pd-document-page" patientId={patientId} message={t('Documento não encontrado nesta clínica.')} />;
  // The clinic head and signature are decoration: without them the document still prints.
  return <Sheet patient={page.data.patient} weights={page.data.weights} row={doc.data} parts={print.parts} />;
}
