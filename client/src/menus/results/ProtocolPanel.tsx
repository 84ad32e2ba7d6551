// "Protocolo: {p}": the menu against a built-in protocol (purines, indicators, nutrient targets
// in % above the requirement's minimum), its targets into the supplementation, and its formulas
// as prescriptions.
import { useState } from 'react';
import {
  formulasToPrescription,
  protocolEvaluation,
  purineClasses,
  purineFlags,
  zeoliteDose,
  type Composition,
  type Evaluation,
  type Protocol,
  type ProtocolBounds,
  type ProtocolStatus,
} from '../../engine';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';

const signed = (value: number) => `${value > 0 ? '+' : ''}${formatNumber(value, 0)}%`;

export function statusLabel(status: ProtocolStatus): string {
  if (status === 'abaixo') return t('Abaixo da meta');
  if (status === 'dentro') return t('Na meta');
  if (status === 'acima') return t('Acima da meta');
  if (status === 'sem_minimo') return t('Sem mínimo na tabela');
  return t('Sem dado');
}

export function boundsText(bounds: ProtocolBounds, show: (value: number) => string): string {
  if (bounds.min !== undefined && bounds.max !== undefined) return bounds.min === bounds.max ? show(bounds.min) : t('{a} a {b}', { a: show(bounds.min), b: show(bounds.max) });
  if (bounds.min !== undefined) return t('pelo menos {v}', { v: show(bounds.min) });
  if (bounds.max !== undefined) return t('até {v}', { v: show(bounds.max) });
  return '—';
}

export interface ProtocolPrescriptionInput {
  single_formula: true;
  formulas: { route: string; vehicle: string; qsp: string; dosage: string }[];
  formula_route: string;
  formula_vehicle: string;
  formula_qsp: string;
  formula_dosage: string;
  instructions: string;
  dose_weight_kg: number | null;
  weight_basis: 'atual' | 'ideal';
  items: { name: string; quantity: string; unit: string; formula: 1 }[];
}

/** One prescription per protocol formula, each with its own items as its Formula 1. */
export function protocolPrescriptions(protocol: Protocol, made: ReturnType<typeof formulasToPrescription>, weightKg: number, basis: 'atual' | 'ideal'): ProtocolPrescriptionInput[] {
  return made.formulas.map((formula, at) => ({
    single_formula: true,
    formulas: [formula],
    formula_route: formula.route,
    formula_vehicle: formula.vehicle,
    formula_qsp: formula.qsp,
    formula_dosage: formula.dosage,
    instructions: `${t('Protocolo:')} ${protocol.name} (${protocol.formulas[at]?.title ?? ''})${t('. Doses calculadas pela aula do Prof. Velmo.')}`,
    dose_weight_kg: protocol.formulas[at]?.fixed ? null : weightKg,
    weight_basis: basis,
    items: made.items
      .filter((item) => item.formula === at + 1)
      .map((item) => ({ name: item.name, quantity: item.quantity === null ? '' : String(item.quantity).replace('.', ','), unit: item.quantity === null ? '' : item.unit, formula: 1 as const })),
  }));
}

export function ProtocolPanel({ protocol, patientId, evaluation, composition, partialCodes, foodNames, weightKg, hasProfile, onUseTargets, onPrescribe }: {
  protocol: Protocol;
  patientId: string;
  evaluation: Evaluation | null;
  composition: Composition | null;
  partialCodes: string[];
  foodNames: string[];
  weightKg: number | null;
  hasProfile: boolean;
  onUseTargets(): void;
  onPrescribe(made: ReturnType<typeof formulasToPrescription>): Promise<void>;
}) {
  const engine = useEngine();
  const [showAll, setShowAll] = useState(false);
  const [busy, setBusy] = useState(false);
  const flags = protocol.purineRestriction ? engine.calculate(() => purineFlags({ restriction: protocol.purineRestriction!, foodNames }))?.result ?? [] : [];
  const classes = flags.length > 0 ? engine.calculate(() => purineClasses())?.result ?? [] : [];
  const compared = evaluation && composition ? engine.calculate(() => protocolEvaluation({ protocol: protocol.code, evaluation, composition, partialCodes }), patientId) : null;
  const result = compared?.result ?? null;
  const off = result ? result.nutrients.filter((row) => row.status === 'abaixo' || row.status === 'acima') : [];
  const rows = result ? (showAll ? result.nutrients : off) : [];
  const count = protocol.formulas.length;
  const zeolite = weightKg !== null ? engine.calculate(() => zeoliteDose({ protocol: protocol.code, weightKg }))?.result ?? null : null;

  const prescribe = async () => {
    if (weightKg === null) return;
    const made = engine.calculate(() => formulasToPrescription({ protocol: protocol.code, patientId, weightKg }), patientId);
    if (!made?.result) return;
    setBusy(true);
    await onPrescribe(made.result);
    setBusy(false);
  };

  return (
    <Card title={t('Protocolo: {p}', { p: protocol.name })} className="pd-results-protocol">
      {flags.length > 0 ? (
        <Alert tone="warn">
          <strong>{t('Purinas: evite neste protocolo')}</strong>
          <ul>
            {flags.map((flag) => (
              <li key={flag.name}>{flag.name} ({classes.find((entry) => entry.code === flag.level)?.label ?? flag.level})</li>
            ))}
          </ul>
        </Alert>
      ) : null}
      {!hasProfile ? <p>{t('Escolha as exigências nutricionais em Parâmetros para comparar com o protocolo.')}</p> : null}
      {compared?.error ? <Alert tone="warn">{compared.error}</Alert> : null}
      {result ? (
        <>
          <dl className="pd-results-indicators">
            {result.indicators.map((indicator) => (
              <div key={indicator.key}>
                <dt>{indicator.label}</dt>
                <dd>
                  {indicator.value !== null ? `${formatNumber(indicator.value, 2)} ${indicator.unit}` : '—'} · {t('meta')} {boundsText(indicator.target, (v) => formatNumber(v, 2))}{' '}
                  <span className={`pd-results-chip pd-results-status-${indicator.status}`}>{statusLabel(indicator.status)}</span>
                </dd>
              </div>
            ))}
          </dl>
          <p>
            {off.length > 0 ? t('{n} nutrientes fora da meta do protocolo', { n: off.length }) : t('Vitaminas e minerais dentro das metas do protocolo (ou sem dado)')}{' '}
            <Button aria-pressed={showAll} onClick={() => setShowAll(!showAll)}>{t('Mostrar todas as metas')}</Button>
          </p>
          {rows.length > 0 ? (
            <table className="pd-results-nutrients">
              <thead>
                <tr>
                  <th scope="col">{t('Nutriente')}</th>
                  <th scope="col">{t('Hoje')}</th>
                  <th scope="col">{t('Meta do protocolo')}</th>
                  <th scope="col">{t('Situação')}</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((row) => (
                  <tr key={row.code} data-protocol={row.code}>
                    <th scope="row">
                      {row.name}
                      {row.partialData ? <div className="pd-results-warn">{t('algum alimento não tem este dado')}</div> : null}
                    </th>
                    <td>{row.currentPct !== null ? signed(row.currentPct) : '—'}</td>
                    <td>{boundsText(row.target, signed)}</td>
                    <td>{statusLabel(row.status)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          ) : null}
          <p className="pd-muted">{t('% acima do mínimo da tabela de exigências (0% = o mínimo).')}</p>
        </>
      ) : null}
      {zeolite ? (
        <p>{t('Zeólita: {d} por dia ({k} mg/kg × {w} kg).', { d: `${formatNumber(zeolite.mgPerDay, 0)} mg`, k: formatNumber(zeolite.mgPerKg, 0), w: formatNumber(zeolite.weightKg, 2) })}</p>
      ) : null}
      {protocol.notes.length > 0 ? (
        <ul className="pd-results-notes">
          {protocol.notes.map((note) => (
            <li key={note}>{note}</li>
          ))}
        </ul>
      ) : null}
      <Button onClick={onUseTargets}>{t('Usar as metas na suplementação')}</Button>{' '}
      {count > 0 ? (
        <Button variant="primary" busy={busy} disabled={weightKg === null} title={weightKg === null ? t('Registre o peso do paciente para calcular as doses.') : undefined} onClick={() => void prescribe()}>
          {count === 1 ? t('Criar a prescrição do protocolo') : t('Criar as {n} prescrições do protocolo', { n: count })}
        </Button>
      ) : null}
    </Card>
  );
}
