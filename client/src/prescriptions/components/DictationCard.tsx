// "Ditar ou colar a receita": the text goes to receita-texto, each item is matched against the
// catalog by the engine, the preview is checked, and "Usar estes itens" appends it.
import { useState } from 'react';
import { searchCatalog, type KeyedRow } from '../../catalog/catalog';
import { appendFormulas, matchDictatedItem } from '../../engine/prescriptions';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { appendContent, maxFormulas, type Draft, type TemplateContent } from '../prescriptionModel';
import { organiseDictation, type Dictation } from '../prescriptionsData';

export interface DictationCardProps {
  catalog: readonly KeyedRow[];
  species: 'cao' | 'gato';
  draft: Draft;
  engine: Engine;
  onApply(draft: Draft): void;
}

interface Preview {
  answer: Dictation;
  matched: (KeyedRow | null)[];
}

export function DictationCard({ catalog, species, draft, engine, onApply }: DictationCardProps) {
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [preview, setPreview] = useState<Preview | null>(null);
  const [message, setMessage] = useState<string | null>(null);

  const organise = async () => {
    setBusy(true);
    setMessage(null);
    setPreview(null);
    try {
      const answer = await organiseDictation(text);
      if (answer.error) {
        setMessage(t(answer.error));
        return;
      }
      const active = catalog.filter((row) => row.active);
      const matched = (answer.items ?? []).map((item) => {
        const results = searchCatalog(active, { query: item.name, species, limit: 5 });
        const match = engine.calculate(() => matchDictatedItem({ name: item.name, results: results.map((row) => ({ id: row.id, name: row.name })) }))?.result;
        return match ? (results.find((row) => row.id === match.id) ?? null) : null;
      });
      setPreview({ answer, matched });
    } catch (error) {
      setMessage(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const use = () => {
    if (!preview) return;
    const items = preview.answer.items ?? [];
    const formulas = preview.answer.formulas ?? [];
    const shifted = engine.calculate(() => appendFormulas({ currentFormulas: draft.formulas.length, newFormulas: formulas.length, itemFormulas: items.map((item) => item.formula) }))?.result;
    if (!shifted) return;
    if (!shifted.fits || draft.formulas.length + formulas.length > maxFormulas) {
      setMessage(t('Esta prescrição já tem fórmulas demais para este modelo (máximo 9). Crie uma nova prescrição.'));
      return;
    }
    const content: TemplateContent = {
      formulas: formulas.map((formula) => ({
        route: 'oral',
        vehicle: formula.vehicle,
        dosage: formula.dosage,
        ...(formula.perDay !== null ? { perDay: formula.perDay, ...(formula.days !== null ? { days: formula.days } : {}) } : {}),
      })),
      items: items.map((item, index) => {
        const row = preview.matched[index] ?? null;
        return {
          nutraceutical_id: row?.id ?? null,
          name: row?.name ?? item.name,
          quantity: item.quantity,
          unit: item.unit || (row?.unit ?? ''),
          administration: item.formula === null ? item.administration : '',
          formula: item.formula,
          free_text: false,
        };
      }),
      instructions: preview.answer.instructions || null,
    };
    onApply(appendContent(draft, content, shifted.itemFormulas, items.map((item) => item.quantity), new Set(catalog.map((row) => row.id))));
    setPreview(null);
    setText('');
  };

  return (
    <Card title="Ditar ou colar a receita">
      <span className="pd-badge pd-badge-info">{t('Em teste')}</span>
      <p className="pd-muted">
        {t('No celular, toque no microfone do teclado e fale, por exemplo: "ômega 3 dois mil miligramas e curcumina trezentos miligramas em cápsulas, uma vez ao dia por sessenta dias". O programa só organiza o que foi dito; confira tudo antes de usar.')}
      </p>
      <textarea
        aria-label={t('Fale ou cole a receita aqui')}
        className="pd-rx-dictation"
        rows={4}
        maxLength={3000}
        placeholder={t('Fale ou cole a receita aqui')}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="pd-rx-actions">
        <Button onClick={() => void organise()} busy={busy} disabled={text.trim().length < 3}>{t('Organizar em itens')}</Button>
      </div>
      {message ? <Alert tone="error">{message}</Alert> : null}
      {preview ? (
        <div className="pd-rx-template">
          <ul>
            {(preview.answer.items ?? []).map((item, index) => {
              const row = preview.matched[index];
              const amount = item.quantity !== null ? `${formatNumber(item.quantity, 3)} ${item.unit || (row?.unit ?? '')}`.trim() : t('sem quantidade');
              const place = item.formula !== null ? t('Fórmula {n}', { n: item.formula }) : t('produto pronto');
              return (
                <li key={index}>
                  <strong>{row?.name ?? item.name}</strong> · {amount} · {row ? t('do catálogo') : t('item livre')} · {place}
                  {item.obs ? <span className="pd-muted"> · {item.obs}</span> : null}
                </li>
              );
            })}
          </ul>
          {(preview.answer.formulas ?? []).map((formula, index) => {
            const parts = [formula.vehicle, formula.perDay !== null ? t('{n} ao dia', { n: formula.perDay }) : '', formula.days !== null ? t('{n} dias', { n: formula.days }) : '', formula.dosage].filter(Boolean);
            return (
              <p key={index}>
                {t('Fórmula {n}', { n: index + 1 })}: {parts.length > 0 ? parts.join(', ') : t('sem veículo nem posologia')}
              </p>
            );
          })}
          <Button variant="primary" onClick={use} disabled={(preview.answer.items ?? []).length === 0}>{t('Usar estes itens')}</Button>
        </div>
      ) : null}
    </Card>
  );
}
