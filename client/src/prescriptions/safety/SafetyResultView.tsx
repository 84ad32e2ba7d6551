// One safety result: the severity, the head, the message, the conduct, the source, and for a
// rule awaiting validation its note and, for content reviewers, its publication.
import { translate as t } from '../../i18n';
import { language } from '../../i18n';
import { Button } from '../../ui/Button';
import type { SafetyRules } from '../prescriptionsData';
import { articleLink, type SafetyResult } from './safetyView';

export interface SafetyResultViewProps {
  result: SafetyResult;
  rules: SafetyRules | null;
  reviewer: boolean;
  matchedName: (code: string, target: string) => string;
  onPublish: (kind: 'alerta' | 'teto', id: string) => void;
}

export function SafetyResultView({ result, rules, reviewer, matchedName, onPublish }: SafetyResultViewProps) {
  const spanish = language() === 'es';
  const isCap = result.kind === 'cap';
  const base = isCap ? result.cap : result.alert;
  const ruleId = isCap ? result.cap.capId : result.alert.ruleId;
  const rule = ruleId ? (isCap ? rules?.caps.find((row) => String(row.id) === ruleId) : rules?.alerts.find((row) => String(row.id) === ruleId)) : undefined;
  const message = spanish && rule?.message_es ? rule.message_es : base.message;
  const conduct = spanish && rule?.conduct_es ? rule.conduct_es : base.conduct;
  let head: string;
  if (isCap) {
    head = `${result.cap.head} · ${result.cap.line}`;
  } else {
    const { alert } = result;
    const detail =
      alert.target === 'condicao' || alert.target === 'farmaco'
        ? alert.matched.map((code) => matchedName(code, alert.target)).join(', ')
        : alert.target === 'nutraceutico'
          ? t('com {n}', { n: alert.matched.join(', ') })
          : '';
    head = detail ? `${alert.name} · ${detail}` : alert.name;
  }
  const repeated = !isCap && result.alert.target === 'repetido';
  const link = articleLink(base.url);
  return (
    <li className={`pd-safety-result pd-safety-${base.severity}`}>
      <div className="pd-safety-result-head">
        <span className="pd-safety-badge">{t(base.severityLabel)}</span>
        {isCap ? <span className="pd-safety-kind">{t('Dose por dia')}</span> : null}
        <strong>{head}</strong>
      </div>
      <p>{message}</p>
      {conduct ? <p><strong>{t('Conduta')}:</strong> {conduct}</p> : null}
      {repeated ? null : base.fromVelmo ? (
        <p className="pd-muted">{t('Fonte: Prof. Velmo Arant')}</p>
      ) : (
        <p className="pd-muted">
          {t('Fonte: literatura científica')}
          {base.reference ? ` · ${base.reference}` : ''}
          {link ? <> · <a href={link} target="_blank" rel="noopener noreferrer">{t('ver artigo')}</a></> : null}
        </p>
      )}
      {base.awaitingValidation && ruleId ? (
        <div className="pd-safety-pending">
          <strong>{t('Em validação')}</strong> {t('Só você e o Prof. Velmo veem este alerta até ele ser validado.')}
          {reviewer ? <Button onClick={() => onPublish(isCap ? 'teto' : 'alerta', ruleId)}>{t('Validar e liberar para todos')}</Button> : null}
        </div>
      ) : null}
    </li>
  );
}
