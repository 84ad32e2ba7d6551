// The clinic page's "Modelos de cardápio": the clinic's templates with their foods, used on a
// patient, renamed, shared with every clinic (operators) and deleted one by one or together.
import { useState } from 'react';
import { PatientPicker } from '../../catalog/components/PatientPicker';
import { errorText } from '../../errors/errorText';
import { foodsIndex } from '../../foods/foodsData';
import { translate as t } from '../../i18n';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm, askText } from '../../ui/dialogs';
import { formatDate } from '../../ui/format';
import { useAnswer } from '../../ui/hooks/useRows';
import { gramsText } from '../editor/editorItems';
import { clinicTemplates, deleteTemplates, renameTemplate, setTemplateShared, type ClinicTemplate } from '../menusData';
import '../menus.css';

export function MenuTemplatesSection({ clinicId }: { clinicId: string }) {
  const { clinic, platformAdmin } = useSession();
  const [read, setRead] = useState(0);
  const templates = useAnswer(() => clinicTemplates(clinicId), [clinicId, read]);
  const index = useAnswer(() => foodsIndex(clinicId), [clinicId]);
  const [open, setOpen] = useState<string | null>(null);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [using, setUsing] = useState<ClinicTemplate | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const edits = clinic?.role !== 'auxiliar';
  const rows = templates.data ?? [];
  const reload = () => setRead((n) => n + 1);

  const remove = async (ids: string[]) => {
    const question =
      ids.length === 1 ? t('Excluir 1 modelo? Os cardápios já criados a partir dele não mudam.') : t('Excluir {n} modelos? Os cardápios já criados a partir deles não mudam.', { n: String(ids.length) });
    if (!(await askConfirm(question, { danger: true, ok: t('Excluir') }))) return;
    const answer = await deleteTemplates(ids);
    setFailure(answer.error ? errorText(answer.error) : null);
    setSelected(new Set());
    reload();
  };
  const rename = async (template: ClinicTemplate) => {
    const typed = await askText(t('Novo nome do modelo'), template.name);
    if (!typed?.trim() || typed.trim() === template.name) return;
    const answer = await renameTemplate(clinicId, template.id, typed.trim());
    setFailure(answer.error ? errorText(answer.error) : null);
    reload();
  };
  const share = async (template: ClinicTemplate, shared: boolean) => {
    const answer = await setTemplateShared(template.id, shared);
    setFailure(answer.error ? errorText(answer.error) : null);
    reload();
  };

  return (
    <Card title="Modelos de cardápio">
      {templates.error ? <Alert tone="error">{templates.error}</Alert> : null}
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {templates.data && rows.length === 0 ? <p className="pd-muted">{t('Nenhum modelo. No cardápio de um paciente, use "Salvar como modelo" para reaproveitá-lo em outros.')}</p> : null}
      {edits && selected.size > 0 ? (
        <Button variant="danger" onClick={() => void remove([...selected])}>
          {t('Excluir selecionados ({n})', { n: String(selected.size) })}
        </Button>
      ) : null}
      <ul className="pd-menu-template-list">
        {rows.map((template) => (
          <li key={template.id}>
            <div className="pd-menu-template-line">
              {edits ? (
                <input
                  type="checkbox"
                  aria-label={t('Selecionar {n}', { n: template.name })}
                  checked={selected.has(template.id)}
                  onChange={(event) => {
                    const next = new Set(selected);
                    if (event.target.checked) next.add(template.id);
                    else next.delete(template.id);
                    setSelected(next);
                  }}
                />
              ) : null}
              <button type="button" className="pd-link-button" aria-expanded={open === template.id} onClick={() => setOpen(open === template.id ? null : template.id)}>
                {template.name}
              </button>
              <span className="pd-muted">
                {template.foods.length === 1 ? t('1 alimento') : t('{n} alimentos', { n: String(template.foods.length) })} · {formatDate(template.updated_at.slice(0, 10))}
                {template.shared ? ` · ${t('para todas as clínicas')}` : ''}
              </span>
              <Button onClick={() => setUsing(template)}>{t('Usar em um paciente')}</Button>
              {edits ? <Button onClick={() => void rename(template)}>{t('Renomear')}</Button> : null}
              {edits ? (
                <Button aria-label={t('Excluir {n}', { n: template.name })} onClick={() => void remove([template.id])}>
                  ×
                </Button>
              ) : null}
              {platformAdmin ? (
                <label>
                  <input type="checkbox" checked={template.shared} onChange={(event) => void share(template, event.target.checked)} /> {t('Para todas as clínicas (Modelos do Pradelo)')}
                </label>
              ) : null}
            </div>
            {open === template.id ? (
              <div className="pd-menu-template-foods">
                <table className="pd-menu-items">
                  <thead>
                    <tr>
                      <th>{t('Alimento')}</th>
                      <th>{t('Receita (g)')}</th>
                    </tr>
                  </thead>
                  <tbody>
                    {template.foods.map((food, at) => (
                      <tr key={`${food.food_id}-${at}`}>
                        <td>{index.data?.byId.get(food.food_id)?.name ?? t('(alimento removido)')}</td>
                        <td>{gramsText(food.grams)}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
                <p className="pd-muted">{t('As quantidades são as do cardápio de origem; no paciente, ajuste com o Easy para a meta de energia dele.')}</p>
              </div>
            ) : null}
          </li>
        ))}
      </ul>
      {using ? (
        <PatientPicker
          title={t('Usar o modelo "{n}" em um paciente', { n: using.name })}
          onCancel={() => setUsing(null)}
          onPick={(patient) => navigate(`/pacientes/${patient.id}?modelo=${encodeURIComponent(using.id)}`)}
        />
      ) : null}
    </Card>
  );
}
