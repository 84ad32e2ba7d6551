// "Modelos de receita": the clinic's templates for the species, saving the current prescription
// as one, and using one (per-kg doses scaled by the engine, formulas shifted after the current ones).
import { useState } from 'react';
import { appendFormulas, scaleTemplate } from '../../engine/prescriptions';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm, askText } from '../../ui/dialogs';
import { formatNumber } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { useRows } from '../../ui/hooks/useRows';
import { appendContent, keptItems, maxFormulas, templateOf, type Draft } from '../prescriptionModel';
import { deletePrescriptionTemplate, insertPrescriptionTemplate, prescriptionTemplates } from '../prescriptionsData';

export interface TemplatesCardProps {
  clinicId: string;
  species: 'cao' | 'gato';
  draft: Draft;
  doseWeightKg: number | null;
  knownIds: ReadonlySet<string>;
  perKg(nutraceuticalId: string): boolean;
  engine: Engine;
  mayWrite: boolean;
  onApply(draft: Draft): void;
}

export function TemplatesCard({ clinicId, species, draft, doseWeightKg, knownIds, perKg, engine, mayWrite, onApply }: TemplatesCardProps) {
  const templates = useRows(() => prescriptionTemplates(clinicId, species), [clinicId, species]);
  const [chosenId, setChosenId] = useState('');
  const [message, setMessage] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);
  const chosen = templates.data?.find((row) => row.id === chosenId) ?? null;

  const saveTemplate = async () => {
    if (keptItems(draft).every((item) => !item.name.trim())) {
      setMessage({ tone: 'error', text: t('Adicione itens à receita antes de salvar como modelo.') });
      return;
    }
    const name = await askText(t('Nome do modelo'), draft.title, { ok: t('Salvar modelo'), hint: t('Ex.: Articular cão idoso. Fica para toda a clínica.') });
    if (name === null || !name.trim()) return;
    try {
      const content = templateOf(draft, perKg);
      await insertPrescriptionTemplate(clinicId, { name: name.trim().slice(0, 80), species, weight_kg: doseWeightKg, ...content });
      setMessage({ tone: 'ok', text: t('Modelo "{n}" salvo. Ele aparece aqui em qualquer paciente.', { n: name.trim().slice(0, 80) }) });
      templates.reload();
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error) });
    }
  };

  const use = () => {
    if (!chosen) return;
    const shifted = engine.calculate(() =>
      appendFormulas({ currentFormulas: draft.formulas.length, newFormulas: chosen.formulas.length, itemFormulas: chosen.items.map((item) => item.formula) }),
    )?.result;
    if (!shifted) return;
    if (!shifted.fits || draft.formulas.length + chosen.formulas.length > maxFormulas) {
      setMessage({ tone: 'error', text: t('Esta prescrição já tem fórmulas demais para este modelo (máximo 9). Crie uma nova prescrição.') });
      return;
    }
    const scaling = engine.calculate(() =>
      scaleTemplate({ items: chosen.items.map((item) => ({ quantity: item.quantity, perKg: item.perKg === true })), templateWeightKg: chosen.weight_kg, doseWeightKg }),
    )?.result;
    if (!scaling) return;
    onApply(appendContent(draft, chosen, shifted.itemFormulas, scaling.quantities, knownIds));
    setMessage({ tone: 'ok', text: t(scaling.message) });
  };

  const remove = async () => {
    if (!chosen) return;
    if (!(await askConfirm(t('Excluir o modelo "{n}"? As receitas já feitas com ele não mudam.', { n: chosen.name }), { ok: t('Excluir modelo') }))) return;
    try {
      await deletePrescriptionTemplate(clinicId, chosen.id);
      setChosenId('');
      templates.reload();
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error) });
    }
  };

  const rows = templates.data ?? [];
  return (
    <Card title="Modelos de receita" actions={mayWrite ? <Button onClick={() => void saveTemplate()}>{t('Salvar como modelo')}</Button> : null}>
      {message ? <Alert tone={message.tone}>{message.text}</Alert> : null}
      {templates.error ? <Alert tone="error">{templates.error}</Alert> : null}
      {rows.length === 0 && !templates.loading ? (
        <p className="pd-muted">{t('Salve uma receita que você repete (ex.: sua fórmula articular) e use em outro paciente com um clique. As doses por kg são refeitas pelo peso.')}</p>
      ) : (
        <select aria-label={t('Escolha um modelo da clínica')} value={chosenId} onChange={(event) => setChosenId(event.target.value)}>
          <option value="">{t('Escolha um modelo da clínica')}</option>
          {rows.map((row) => <option key={row.id} value={row.id}>{row.name}</option>)}
        </select>
      )}
      {chosen ? (
        <div className="pd-rx-template">
          <ul>
            {chosen.items.filter((item) => !item.free_text).slice(0, 12).map((item, index) => (
              <li key={index}>
                {item.name}
                {item.quantity !== null ? ` · ${formatNumber(item.quantity, 3)} ${item.unit ?? ''}` : ''}
                {item.perKg ? ` (${t('por kg')})` : ''}
              </li>
            ))}
          </ul>
          {chosen.weight_kg ? <p className="pd-muted">{t('Modelo feito para {kg} kg.', { kg: formatNumber(chosen.weight_kg, 2) })}</p> : null}
          {mayWrite ? (
            <div className="pd-rx-actions">
              <Button variant="primary" onClick={use}>{t('Usar na receita')}</Button>
              <Button onClick={() => void remove()}>{t('Excluir modelo')}</Button>
            </div>
          ) : null}
        </div>
      ) : null}
    </Card>
  );
}
