// The patient page's card of clinic documents: a new document of a kind, already written from
// the patient's data, and the latest 50 with their delete button.
import { useState } from 'react';
import { errorText } from '../errors/errorText';
import { translate as t } from '../i18n';
import type { PatientCardProps } from '../patients/cardRegistry';
import { RecordDeleteButton } from '../records/RecordDeleteButton';
import { navigate } from '../routing/router';
import { useSession } from '../session/SessionProvider';
import { Alert } from '../ui/Alert';
import { Card } from '../ui/Card';
import { formatDate, todayIso } from '../ui/format';
import { useRows } from '../ui/hooks/useRows';
import { insertDocument, patientDocuments, type DocumentListRow } from './documentsData';
import { defaultDocument, documentData, documentKinds, kindLabel, type DocumentKind } from './documentText';
import { useDocumentFacts } from './useDocumentFacts';
import './documents.css';

function documentLine(row: DocumentListRow): string {
  const label = kindLabel(row.kind);
  return [formatDate(row.issued_on), label !== row.title ? label : '', row.specialty ?? ''].filter(Boolean).join(' · ');
}

export function DocumentsCard({ patient, weights }: PatientCardProps) {
  const { clinic } = useSession();
  const documents = useRows(() => patientDocuments(patient.clinic_id, patient.id), [patient.clinic_id, patient.id]);
  const { facts, error: factsError } = useDocumentFacts(patient, weights);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const canWrite = !!clinic && clinic.role !== 'auxiliar';

  const create = async (kind: DocumentKind) => {
    if (!facts) return;
    setBusy(true);
    setFailure(null);
    try {
      const today = todayIso();
      const { title, body } = defaultDocument(kind, documentData(facts, '', formatDate(today)));
      const id = await insertDocument({ clinic_id: patient.clinic_id, patient_id: patient.id, kind, title, body, issued_on: today });
      navigate(`/pacientes/${patient.id}/documentos/${id}`);
    } catch (error) {
      setFailure(errorText(error));
      setBusy(false);
    }
  };

  const chooser = canWrite ? (
    <select
      aria-label={t('Novo documento')}
      value=""
      disabled={busy || !facts}
      onChange={(event) => { if (event.target.value) void create(event.target.value as DocumentKind); }}
    >
      <option value="">{t('+ Novo documento…')}</option>
      {documentKinds.map((kind) => <option key={kind} value={kind}>{kindLabel(kind)}</option>)}
    </select>
  ) : null;

  const rows = documents.data ?? [];
  return (
    <Card title="Documentos" actions={chooser} className="pd-documents-card">
      {failure || factsError || documents.error ? <Alert tone="error">{failure ?? factsError ?? documents.error}</Alert> : null}
      {rows.length === 0 && !documents.loading ? (
        <p className="pd-muted">{t('Encaminhamento para outra especialidade, atestado e declaração, já com os dados do paciente.')}</p>
      ) : (
        <ul className="pd-document-list">
          {rows.map((row) => (
            <li key={row.id}>
              <div>
                <a href={`#/pacientes/${patient.id}/documentos/${row.id}`}>{row.title}</a>
                <span className="pd-muted">{documentLine(row)}</span>
              </div>
              <RecordDeleteButton
                table="patient_documents"
                id={row.id}
                patientId={patient.id}
                what={t('o documento "{n}" de {d}', { n: row.title, d: formatDate(row.issued_on) })}
                onDeleted={documents.reload}
              />
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
