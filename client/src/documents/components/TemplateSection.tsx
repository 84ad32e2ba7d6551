// One of the clinic page's lists of text templates (saved guidance, anamnesis scripts, document
// templates): by name, with the start of each text; editing is for users other than auxiliar.
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { markForTranslation as m, translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { askConfirm } from '../../ui/dialogs';
import { useRows } from '../../ui/hooks/useRows';
import { clinicTemplates, deleteTemplate, insertTemplate, updateTemplate, type TemplateKind, type TemplateRow } from '../documentsData';

interface SectionTexts {
  title: string;
  add: string;
  intro: string;
  nameLabel: string;
  placeholder: string;
  empty: string;
  save: string;
  incomplete: string;
  confirmDelete: string;
}

const sectionTexts: Record<TemplateKind, SectionTexts> = {
  orientacao: {
    title: m('Orientações salvas'),
    add: m('Nova orientação'),
    intro: m('Escreva uma vez as orientações que você sempre dá ao tutor (transição da alimentação, como cozinhar, higienização…). No cardápio, no plano e na prescrição, use "Inserir orientação salva" para colocar o texto com um clique; depois dá para editar só para aquele paciente.'),
    nameLabel: m('Nome da orientação'),
    placeholder: m('Ex.: Transição ração → comida caseira'),
    empty: m('Nenhuma orientação salva ainda.'),
    save: m('Salvar orientação'),
    incomplete: m('Preencha o nome e o texto da orientação.'),
    confirmDelete: m('Excluir a orientação "{name}"? O texto que já foi inserido nos cardápios não muda.'),
  },
  anamnese: {
    title: m('Modelos de anamnese'),
    add: m('Novo modelo'),
    intro: m('Deixe pronto o seu roteiro de anamnese (as perguntas que você sempre faz). Na anamnese, em "Texto livre", use "Inserir modelo de anamnese" para colocar as perguntas com um clique e responda ali mesmo.'),
    nameLabel: m('Nome do modelo'),
    placeholder: m('Ex.: Primeira consulta nutricional'),
    empty: m('Nenhum modelo de anamnese ainda.'),
    save: m('Salvar modelo'),
    incomplete: m('Preencha o nome e o texto do modelo.'),
    confirmDelete: m('Excluir o modelo de anamnese "{name}"? As anamneses já feitas não mudam.'),
  },
  documento: {
    title: m('Modelos de documentos'),
    add: m('Novo modelo'),
    intro: m('Textos prontos para encaminhamento, atestado e declaração. Na ficha do paciente, em "Documentos", use "Inserir modelo". Campos que o programa preenche: {paciente}, {tutor}, {especie}, {raca}, {idade}, {peso}, {patologias}, {cardapio}, {prescricao}, {resumo_nutricional}, {especialidade} e {data}.'),
    nameLabel: m('Nome do modelo'),
    placeholder: m('Ex.: Encaminhamento para cardiologia'),
    empty: m('Nenhum modelo de documento ainda.'),
    save: m('Salvar modelo'),
    incomplete: m('Preencha o nome e o texto do modelo.'),
    confirmDelete: m('Excluir o modelo de documento "{name}"? Os documentos já feitos não mudam.'),
  },
};

const preview = (body: string) => (body.length > 90 ? `${body.slice(0, 90)}…` : body);

interface Editing {
  id: string | null;
  name: string;
  body: string;
}

export function TemplateSection({ clinicId, kind }: { clinicId: string; kind: TemplateKind }) {
  const { clinic } = useSession();
  const texts = sectionTexts[kind];
  const canEdit = !!clinic && clinic.role !== 'auxiliar';
  const templates = useRows(() => clinicTemplates(clinicId, kind), [clinicId, kind]);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const open = (row: TemplateRow | null) => {
    setFailure(null);
    setEditing(row ? { id: row.id, name: row.name, body: row.body } : { id: null, name: '', body: '' });
  };

  const save = async () => {
    if (!editing) return;
    if (!editing.name.trim() || !editing.body.trim()) {
      setFailure(t(texts.incomplete));
      return;
    }
    setBusy(true);
    setFailure(null);
    try {
      if (editing.id) await updateTemplate(clinicId, editing.id, editing.name.trim(), editing.body);
      else await insertTemplate(clinicId, kind, editing.name.trim(), editing.body);
      setEditing(null);
      templates.reload();
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const remove = async (row: TemplateRow) => {
    if (!(await askConfirm(t(texts.confirmDelete, { name: row.name }), { danger: true }))) return;
    setFailure(null);
    try {
      await deleteTemplate(clinicId, row.id);
      if (editing?.id === row.id) setEditing(null);
      templates.reload();
    } catch (error) {
      setFailure(errorText(error));
    }
  };

  const rows = templates.data ?? [];
  return (
    <Card title={texts.title} actions={canEdit && !editing ? <Button onClick={() => open(null)}>{t(texts.add)}</Button> : null}>
      <p className="pd-muted">{t(texts.intro)}</p>
      {failure || templates.error ? <Alert tone="error">{failure ?? templates.error}</Alert> : null}
      {editing ? (
        <form className="pd-template-editor" onSubmit={(event) => { event.preventDefault(); void save(); }}>
          <Field label={texts.nameLabel} help={null}>
            <input value={editing.name} maxLength={80} placeholder={t(texts.placeholder)} onChange={(event) => setEditing({ ...editing, name: event.target.value })} />
          </Field>
          <Field label="Texto" help={null}>
            <textarea rows={8} maxLength={8000} value={editing.body} onChange={(event) => setEditing({ ...editing, body: event.target.value })} />
          </Field>
          <div className="pd-document-tools">
            <Button type="submit" variant="primary" busy={busy}>{t(texts.save)}</Button>
            <Button onClick={() => setEditing(null)}>{t('Cancelar')}</Button>
          </div>
        </form>
      ) : null}
      {rows.length === 0 && !templates.loading ? <p>{t(texts.empty)}</p> : (
        <ul className="pd-template-list">
          {rows.map((row) => (
            <li key={row.id}>
              {canEdit ? (
                <button type="button" className="pd-template-open" onClick={() => open(row)}>
                  <strong>{row.name}</strong>
                  <span className="pd-muted">{preview(row.body)}</span>
                </button>
              ) : (
                <div className="pd-template-open">
                  <strong>{row.name}</strong>
                  <span className="pd-muted">{preview(row.body)}</span>
                </div>
              )}
              {canEdit ? (
                <button type="button" className="pd-template-delete" aria-label={t('Excluir {name}', { name: row.name })} onClick={() => void remove(row)}>×</button>
              ) : null}
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
