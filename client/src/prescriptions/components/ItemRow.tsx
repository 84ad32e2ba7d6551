// One item of the prescription: name, the dose line of catalog rows with its range chip,
// quantity and unit, moves within its group, where it goes (formula, sheet) and removal.
import { memo } from 'react';
import type { KeyedRow } from '../../catalog/catalog';
import { nutraDoseText } from '../../engine/nutraceuticals';
import { doseByWeight, rangeCheck } from '../../engine/prescriptions';
import { markForTranslation as m, translate as t } from '../../i18n';
import { formatNumber } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { maxFormulas, quantityOf, type Item } from '../prescriptionModel';

export interface ItemRowProps {
  item: Item;
  number: number;
  row: KeyedRow | undefined;
  weightKg: number | null;
  formulaCount: number;
  sheets: number;
  engine: Engine;
  readOnly: boolean;
  onChange(changes: Partial<Item>): void;
  onMove(direction: -1 | 1): void;
  onPlace(formula: number | 'nova' | null): void;
  onRemove(): void;
}

export type ItemHandlers = Pick<ItemRowProps, 'onChange' | 'onMove' | 'onPlace' | 'onRemove'>;

const waysOfGiving = [
  m('1x ao dia'), m('2x ao dia (a cada 12 h)'), m('3x ao dia (a cada 8 h)'), m('Junto com a refeição'), m('Em jejum'), m('Dias alternados'),
];

export function rangeText(minimum: number | null, maximum: number | null, unit: string): string {
  const f = (value: number) => formatNumber(value, 3);
  if (minimum !== null && maximum !== null) return Math.abs(minimum - maximum) < 1e-9 ? `${f(minimum)} ${unit}` : t('{a} a {b} {u}', { a: f(minimum), b: f(maximum), u: unit });
  if (maximum !== null) return t('até {max} {unit}', { max: f(maximum), unit });
  return minimum !== null ? `${f(minimum)} ${unit}` : '';
}

function DoseLine({ item, row, weightKg, engine }: Pick<ItemRowProps, 'item' | 'row' | 'weightKg' | 'engine'>) {
  if (!row) return null;
  const range = engine.calculate(() => doseByWeight({ doseMinPerKg: row.dose_min_per_kg, doseMaxPerKg: row.dose_max_per_kg, weightKg }));
  if (!range) return null;
  if (range.error !== null) return <p className="pd-rx-dose pd-field-error">{range.error}</p>;
  if (range.result.note) return <p className="pd-rx-dose pd-muted">{t(range.result.note)}</p>;
  const perKg = engine.calculate(() => nutraDoseText({ min: row.dose_min_per_kg, max: row.dose_max_per_kg, unit: row.unit }))?.result;
  const check = engine.calculate(() =>
    rangeCheck({ quantity: quantityOf(item.quantity), minimum: range.result.minimum, maximum: range.result.maximum, unit: item.unit, catalogUnit: row.unit }),
  )?.result;
  return (
    <p className="pd-rx-dose">
      {t('Dose calculada:')} <strong>{rangeText(range.result.minimum, range.result.maximum, row.unit)}</strong>{' '}
      <span className="pd-muted">({perKg} × {formatNumber(weightKg, 2)} kg)</span>{' '}
      {check ? (
        check.status === 'unidade_diferente' ? (
          <span className="pd-muted">{t('Unidade diferente do cadastro: faixa não comparada.')}</span>
        ) : (
          <span className={`pd-rx-chip pd-rx-chip-${check.status}`}>{t(check.label)}</span>
        )
      ) : null}
    </p>
  );
}

function ItemRowView(props: ItemRowProps) {
  const { item, number, row, formulaCount, sheets, readOnly, onChange, onMove, onPlace, onRemove } = props;
  const nameLabel = t('Item {n}', { n: number });
  if (item.freeText) {
    return (
      <li className="pd-rx-item pd-rx-text">
        <textarea
          aria-label={t('Texto livre')}
          rows={4}
          value={item.name}
          readOnly={readOnly}
          maxLength={5000}
          placeholder={t('Escreva a prescrição do seu jeito. Sai impressa exatamente como está aqui, com as quebras de linha.')}
          onChange={(event) => onChange({ name: event.target.value })}
        />
        {readOnly ? null : (
          <div className="pd-rx-item-tools">
            <button type="button" onClick={() => onMove(-1)} aria-label={t('Subir')}>↑</button>
            <button type="button" onClick={() => onMove(1)} aria-label={t('Descer')}>↓</button>
            <button type="button" onClick={onRemove} aria-label={t('Remover')}>×</button>
          </div>
        )}
      </li>
    );
  }
  const place = item.formula === null ? '' : String(item.formula);
  return (
    <li className="pd-rx-item">
      <div className="pd-rx-item-main">
        <span className="pd-rx-number">{number}.</span>
        {row ? (
          <a href={`#/nutraceuticos/${row.id}`} target="_blank" rel="noreferrer" className="pd-rx-name">
            {item.name}
            {row.clinic_id ? <span className="pd-badge">{t('Da clínica')}</span> : null}
            {!row.active ? <span className="pd-badge">{t('Arquivado')}</span> : null}
          </a>
        ) : (
          <input aria-label={nameLabel} className="pd-rx-name" value={item.name} readOnly={readOnly} maxLength={5000} onChange={(event) => onChange({ name: event.target.value })} />
        )}
        <input
          aria-label={t('Qtd. de {n}', { n: item.name || nameLabel })}
          className="pd-rx-qty"
          inputMode="decimal"
          placeholder={t('Qtd.')}
          value={item.quantity}
          readOnly={readOnly}
          data-item={item.key}
          onChange={(event) => onChange({ quantity: event.target.value })}
        />
        <input aria-label={t('Unidade de {n}', { n: item.name || nameLabel })} className="pd-rx-unit" value={item.unit} readOnly={readOnly} maxLength={40} onChange={(event) => onChange({ unit: event.target.value })} />
        {readOnly ? null : (
          <div className="pd-rx-item-tools">
            <button type="button" onClick={() => onMove(-1)} aria-label={t('Subir')}>↑</button>
            <button type="button" onClick={() => onMove(1)} aria-label={t('Descer')}>↓</button>
            <select
              aria-label={t('Entra em')}
              title={t('Mudar de fórmula ou de receita')}
              value={place}
              onChange={(event) => onPlace(event.target.value === '' ? null : event.target.value === 'nova' ? 'nova' : Number(event.target.value))}
            >
              <option value="">{row ? t('Item à parte (uso oral)') : t('Item à parte (produto pronto)')}</option>
              {Array.from({ length: formulaCount }, (_, index) => (
                <option key={index} value={index + 1}>{t('Fórmula manipulada {n}', { n: index + 1 })}</option>
              ))}
              {formulaCount < maxFormulas ? <option value="nova">{t('+ Nova fórmula manipulada')}</option> : null}
            </select>
            <select aria-label={t('Receita')} title={t('Cada receita sai numa folha.')} value={item.recipe} onChange={(event) => onChange({ recipe: Number(event.target.value) })}>
              {Array.from({ length: Math.min(sheets + 1, 9) }, (_, index) => (
                <option key={index} value={index + 1}>{index + 1 <= sheets ? t('Receita {n}', { n: index + 1 }) : t('Nova receita ({n})', { n: index + 1 })}</option>
              ))}
            </select>
            <button type="button" onClick={onRemove} aria-label={t('Remover {n}', { n: item.name || nameLabel })}>×</button>
          </div>
        )}
      </div>
      <DoseLine {...props} />
      {item.formula === null ? (
        <>
          <input
            aria-label={t('Como dar')}
            list="pd-rx-ways"
            value={item.administration}
            readOnly={readOnly}
            maxLength={1000}
            placeholder={t('Como dar. Ex.: 1x ao dia, junto com a refeição')}
            onChange={(event) => onChange({ administration: event.target.value })}
          />
          <datalist id="pd-rx-ways">{waysOfGiving.map((way) => <option key={way} value={t(way)} />)}</datalist>
        </>
      ) : null}
    </li>
  );
}

/**
 * A row renders again only when what it shows changed; its handlers are made once per item and the
 * engine's calculations depend only on whether it has loaded.
 */
export const ItemRow = memo(
  ItemRowView,
  (a, b) =>
    a.item === b.item && a.number === b.number && a.row === b.row && a.weightKg === b.weightKg && a.formulaCount === b.formulaCount &&
    a.sheets === b.sheets && a.readOnly === b.readOnly && a.engine.ready === b.engine.ready,
);
