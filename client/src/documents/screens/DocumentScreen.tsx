// A clinic document of a patient: its data, its text (templates, refill from the patient's data,
// save as template), the markers still to complete, save and print.
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { askConfirm, askText } from '../../ui/dialogs';
import { formatDate } from '../../ui/format';
import { useAnswer, useRows } from '../../ui/hooks/useRows';
import { clinicTemplates, insertTemplate, loadDocument, saveDocument, type DocumentRow } from '../documentsData';
import {
  defaultDocument, documentChanges, documentData, documentKinds, fillTemplate, kindLabel, missingMarkers, replaceSpecialty,
  specialtySuggestions, type DocumentKind,
} from '../documentText';
import { useDocumentFacts } from '../useDocumentFacts';
import '../documents.css';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';

interface Draft {
  title: string;
  issuedOn: string;
  specialty: string;
  recipient: string;
  body: string;
}

const draftOf = (row: DocumentRow): Draft => ({
  title: row.title, issuedOn: row.issued_on, specialty: row.specialty ?? '', recipient: row.recipient ?? '', body: row.body,
});
const sameDraft = (a: Draft, b: Draft) => JSON.stringify(a) === JSON.stringify(b);
const knownKind = (kind: string): kind is DocumentKind => (documentKinds as readonly string[]).includes(kind);

function Editor({ patient, weights, row }: { patient: PagePatient; weights: readonly PageWeight[]; row: DocumentRow }) {
  const { clinic } = useSession();
  const readOnly = !clinic || clinic.role === 'auxiliar';
  const { facts } = useDocumentFacts(patient, weights);
  const templates = useRows(readOnly ? null : () => clinicTemplates(patient.clinic_id, 'documento'), [patient.clinic_id, readOnly]);
  const [saved, setSaved] = useState<Draft>(() => draftOf(row));
  const [draft, setDraft] = useState<Draft>(() => draftOf(row));
  const [savedAt, setSavedAt] = useState<Date | null>(null);
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<{ tone: 'error' | 'ok'; text: string } | null>(null);
  const dirty = !sameDraft(saved, draft);
  const set = (changes: Partial<Draft>) => setDraft((current) => ({ ...current, ...changes }));
  const data = () => (facts ? documentData(facts, draft.specialty, formatDate(draft.issuedOn)) : null);

  const save = async (): Promise<boolean> => {
    if (!draft.title.trim()) {
      setMessage({ tone: 'error', text: t('Dê um título ao documento.') });
      return false;
    }
    setSaving(true);
    setMessage(null);
    try {
      const changes = documentChanges(draft);
      await saveDocument(patient.clinic_id, patient.id, row.id, changes);
      const written: Draft = { title: changes.title, issuedOn: changes.issued_on, specialty: changes.specialty ?? '', recipient: changes.recipient ?? '', body: changes.body };
      setSaved(written);
      setDraft(written);
      setSavedAt(new Date());
      return true;
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error) });
      return false;
    } finally {
      setSaving(false);
    }
  };

  const print = async () => {
    if (await save()) navigate(`/pacientes/${patient.id}/documentos/${row.id}/imprimir`);
  };

  // A specialty chosen from the list, or left after typing, takes the place of its marker.
  const placeSpecialty = (specialty: string) => set({ specialty, body: replaceSpecialty(draft.body, specialty) });
  const typeSpecialty = (specialty: string) => {
    if (specialtySuggestions.some((name) => t(name) === specialty)) placeSpecialty(specialty);
    else set({ specialty });
  };

  const insertTemplateText = async (id: string) => {
    const template = templates.data?.find((item) => item.id === id);
    const values = data();
    if (!template || !values) return;
    if (draft.body.trim() && !(await askConfirm(t('Trocar o texto atual pelo modelo "{name}"?', { name: template.name }), { ok: t('Trocar texto') }))) return;
    set({ body: fillTemplate(template.body, values) });
  };

  const refill = async () => {
    const values = data();
    if (!values || !knownKind(row.kind)) return;
    if (draft.body.trim() && !(await askConfirm(t('Refazer o texto com os dados atuais do paciente? O que você escreveu será substituído.'), { ok: t('Refazer texto') }))) return;
    set({ body: defaultDocument(row.kind, values).body });
  };

  const saveAsTemplate = async () => {
    if (!draft.body.trim()) {
      setMessage({ tone: 'error', text: t('Escreva o texto antes de salvar como modelo.') });
      return;
    }
    const name = await askText(t('Nome do modelo de documento'), draft.title, {
      ok: t('Salvar modelo'),
      hint: t('O texto vira um modelo para outros pacientes. Troque o nome do paciente e do tutor por {paciente} e {tutor} para o programa preencher sozinho.'),
    });
    if (name === null || !name.trim()) return;
    try {
      await insertTemplate(patient.clinic_id, 'documento', name.trim(), draft.body);
      setMessage({ tone: 'ok', text: t('Modelo "{name}" salvo. Para editar ou excluir: Clínica → "Modelos de documentos".', { name: name.trim().slice(0, 80) }) });
      templates.reload();
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error) });
    }
  };

  const markers = missingMarkers(draft.body);
  const saveState = dirty
    ? t('Alterações não salvas')
    : savedAt
      ? t('Salvo às {h}', { h: savedAt.toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' }) })
      : t('Salvo');
  const actions = readOnly ? null : (
    <>
      <span className="pd-save-state" role="status">{saveState}</span>
      <Button onClick={() => void save()} busy={saving}>{t('Salvar')}</Button>
      <Button variant="primary" onClick={() => void print()} disabled={saving || !draft.body.trim()}>{t('Imprimir / PDF')}</Button>
    </>
  );

  return (
    <div className="pd-document-page">
      <PageHeader
        title={kindLabel(row.kind)}
        subtitle={`${patient.name} · ${formatDate(draft.issuedOn)}`}
        back={{ to: `/pacientes/${patient.id}`, label: 'Voltar ao paciente' }}
        actions={actions}
      />
      {readOnly ? <Alert tone="info">{t('Seu acesso nesta clínica é só leitura.')}</Alert> : null}
      {message ? <Alert tone={message.tone}>{message.text}</Alert> : null}
      <Card title="Dados do documento">
        <div className="pd-document-fields">
          <Field label="Título">
            <input value={draft.title} maxLength={120} readOnly={readOnly} onChange={(event) => set({ title: event.target.value })} />
          </Field>
          <Field label="Data">
            <input type="date" value={draft.issuedOn} readOnly={readOnly} onChange={(event) => set({ issuedOn: event.target.value })} />
          </Field>
          {row.kind === 'encaminhamento' ? (
            <>
              <Field label="Especialidade" hint={t('Escolha da lista ou escreva outra.')}>
                <input
                  list="pd-specialties"
                  value={draft.specialty}
                  maxLength={80}
                  readOnly={readOnly}
                  onChange={(event) => typeSpecialty(event.target.value)}
                  onBlur={(event) => placeSpecialty(event.target.value)}
                />
              </Field>
              <datalist id="pd-specialties">
                {specialtySuggestions.map((name) => <option key={name} value={t(name)} />)}
              </datalist>
              <Field label="Para (colega ou serviço)" hint={t('Opcional. Ex.: Dra. Marina Costa, Hospital Veterinário Central.')}>
                <input value={draft.recipient} maxLength={160} readOnly={readOnly} onChange={(event) => set({ recipient: event.target.value })} />
              </Field>
            </>
          ) : null}
        </div>
      </Card>
      <Card title="Texto">
        {readOnly ? null : (
          <div className="pd-document-tools">
            {templates.data && templates.data.length > 0 ? (
              <select aria-label={t('Inserir modelo')} value="" onChange={(event) => { if (event.target.value) void insertTemplateText(event.target.value); }}>
                <option value="">{t('+ Inserir modelo…')}</option>
                {templates.data.map((item) => <option key={item.id} value={item.id}>{item.name}</option>)}
              </select>
            ) : null}
            {knownKind(row.kind) ? <Button onClick={() => void refill()} disabled={!facts}>{t('Refazer com os dados do paciente')}</Button> : null}
            <Button onClick={() => void saveAsTemplate()}>{t('Salvar como modelo')}</Button>
          </div>
        )}
        <Field label="Texto do documento" help={null}>
          <textarea className="pd-document-body" rows={16} value={draft.body} readOnly={readOnly} onChange={(event) => set({ body: event.target.value })} />
        </Field>
        {markers.length > 0 ? <Alert tone="warn">{t('Falta completar: {list}', { list: markers.join(', ') })}</Alert> : null}
        <p className="pd-muted">
          {t('O paciente, a espécie, o peso e o tutor saem num quadro no alto da folha; o cabeçalho da clínica e a sua assinatura também.')}
        </p>
      </Card>
    </div>
  );
}

export default function DocumentScreen({ params }: ScreenProps) {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const patientId = params.id ?? '';
  const docId = params.docId ?? '';
  const page = useAnswer(clinicId ? () => patientPage(clinicId, patientId) : null, [clinicId, patientId]);
  const doc = useAnswer(clinicId ? () => loadDocument(clinicId, patientId, docId) : null, [clinicId, patientId, docId]);

  const failure = page.error ?? doc.error;
  if (failure) return <RecordLoadProblem pageClass="pd-document-page" patientId={patientId} message={failure} />;
  if (!page.data || doc.loading) return <Loading />;
  if (!page.data.patient) return <RecordLoadProblem pageClass="pd-document-page" patientId={patientId} message={t('Paciente não encontrado nesta clínica.')} />;
  if (!doc.data) return <RecordLoadProblem pageClass="pd-document-page" patientId={patientId} message={t('Documento não encontrado nesta clínica.')} />;
  return <Editor key={doc.data.id} patient={page.data.patient} weights={page.data.weights} row={doc.data} />;
}
