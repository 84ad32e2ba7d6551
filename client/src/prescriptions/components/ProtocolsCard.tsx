// "Protocolos do Prof. Velmo" (content reviewers only, while the protocols await validation): a
// built-in protocol's formulas computed for the dose weight, and "Usar na receita" to append them.
import { useId, useState } from 'react';
import { protocolsWithFormulas, formulasToPrescription } from '../../engine/protocols';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { appended } from '../appending';
import type { Draft } from '../prescriptionModel';
import { protocolContent, protocolGroups } from '../protocolContent';

export interface ProtocolsCardProps {
  patientId: string;
  species: 'cao' | 'gato';
  weightKg: number | null;
  draft: Draft;
  engine: Engine;
  onApply(draft: Draft): void;
}

export function ProtocolsCard({ patientId, species, weightKg, draft, engine, onApply }: ProtocolsCardProps) {
  const [code, setCode] = useState('');
  const [message, setMessage] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);
  const selectId = useId();
  const protocols = engine.calculate(() => protocolsWithFormulas({ species }))?.result ?? [];
  const chosen = protocols.find((protocol) => protocol.code === code) ?? null;
  const computed = chosen
    ? engine.calculate(() => formulasToPrescription({ protocol: chosen.code, patientId, ...(weightKg !== null ? { weightKg } : {}) }), patientId)
    : null;

  const use = () => {
    if (!chosen || !computed?.result) return;
    const content = protocolContent(chosen, computed.result);
    const next = appended(engine, draft, content, content.items.map((item) => item.quantity), new Set());
    if (!next) {
      setMessage({ tone: 'error', text: t('Esta prescrição já tem fórmulas demais para este protocolo (máximo 9). Crie uma nova prescrição.') });
      return;
    }
    onApply(next);
    setMessage({ tone: 'ok', text: t('Protocolo aplicado; confira as doses antes de salvar.') });
  };

  return (
    <Card title="Protocolos do Prof. Velmo" actions={<Badge tone="warn">{t('Em validação')}</Badge>}>
      <p className="pd-muted">{t('Só você e o Prof. Velmo veem este quadro até ele validar os protocolos.')}</p>
      {protocols.length === 0 ? (
        <p className="pd-muted">{t('Nenhum protocolo com fórmulas para esta espécie.')}</p>
      ) : (
        <>
          <label htmlFor={selectId} className="pd-rx-label">{t('Escolha o protocolo')}</label>
          <select id={selectId} className="pd-rx-protocol-select" value={code} onChange={(event) => { setCode(event.target.value); setMessage(null); }}>
            <option value="">{t('Escolha o protocolo')}</option>
            {protocolGroups(protocols).map((group) => (
              <optgroup key={group.group} label={t(group.group)}>
                {group.rows.map((protocol) => <option key={protocol.code} value={protocol.code}>{t(protocol.name)}</option>)}
              </optgroup>
            ))}
          </select>
        </>
      )}
      {message ? <Alert tone={message.tone}>{message.text}</Alert> : null}
      {computed?.error ? <Alert tone="error">{computed.error}</Alert> : null}
      {chosen && computed?.result ? (
        <div className="pd-rx-protocol">
          {weightKg === null ? <p className="pd-muted">{t('Sem peso: os itens entram sem quantidade.')}</p> : null}
          {computed.result.formulas.map((formula, index) => (
            <section key={index} className="pd-rx-start" aria-label={chosen.formulas[index]?.title ?? t('Fórmula {n}', { n: index + 1 })}>
              <h3>{chosen.formulas[index]?.title ?? t('Fórmula {n}', { n: index + 1 })}</h3>
              <ul>
                {computed.result!.items.filter((item) => item.formula === index + 1).map((item, position) => (
                  <li key={position}>{item.name}{item.quantity !== null ? ` · ${formatNumber(item.quantity, 3)} ${item.unit}` : ''}</li>
                ))}
              </ul>
              {formula.qsp ? <p>{t('q.s.p. {q}', { q: formula.qsp })}</p> : null}
              <p className="pd-muted">{formula.dosage}</p>
            </section>
          ))}
          <Button variant="primary" onClick={use}>{t('Usar na receita')}</Button>
        </div>
      ) : null}
    </Card>
  );
}
