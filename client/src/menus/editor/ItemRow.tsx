// One food of the item list: name with its badges and P·G·C line, the quantity, the price, the
// day amount, the kcal and the row actions. The handle drags the row.
import type { DragEvent } from 'react';
import type { Composition, FoodIndexEntry } from '../../engine';
import { kindLabels, tableLabels } from '../../foods/labels';
import { translate as t } from '../../i18n';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { formatNumber } from '../../ui/format';
import { dayAmountText, money } from '../itemList';
import { gramsOf, priceOf, type Item } from './editorItems';

export interface RowProps {
  item: Item;
  at: number;
  count: number;
  food: FoodIndexEntry | undefined;
  one: Composition | null;
  recipeGrams: number;
  scale: number;
  restriction: string[];
  percentMode: boolean;
  percentText: string;
  showPrices: boolean;
  compact: boolean;
  onGrams(text: string): void;
  onPercent(text: string): void;
  onPrice(text: string): void;
  onMove(by: number): void;
  onRemove(): void;
  onDragStart(): void;
  onDragOver(event: DragEvent<HTMLTableRowElement>): void;
  onDragEnd(): void;
}

export function ItemRow(props: RowProps) {
  const { item, at, count, food, one } = props;
  const name = food?.name ?? t('(alimento removido)');
  const grams = gramsOf(item);
  const price = priceOf(item);
  const macro = (code: string) => (one && one.totals[code] !== undefined ? formatNumber(one.totals[code], 1) : t('sem dado'));
  const share = props.recipeGrams > 0 ? (grams / props.recipeGrams) * 100 : 0;
  const badges = (
    <>
      {food?.kind === 'racao' ? <Badge tone="info">{t(kindLabels.racao!)}</Badge> : null}
      {food && food.clinic_id === null && food.kind === 'alimento' && tableLabels[food.table] ? <Badge>{t(tableLabels[food.table]!.short)}</Badge> : null}
      {food?.inactive ? (
        <Badge tone="warn" title={t('Saiu do cadastro de alimentos, mas continua neste cardápio')}>
          {t('Fora do cadastro')}
        </Badge>
      ) : null}
      {props.restriction.length > 0 ? <Badge tone="error">{t('Restrição do paciente: {r}', { r: props.restriction.join(', ') })}</Badge> : null}
    </>
  );
  const line = (
    <>
      {t('P {p} · G {f} · C {c}', { p: macro('proteina'), f: macro('gordura_total'), c: macro('carboidrato') })}
      {price !== null && price > 0 ? ` · ${money((grams * price) / 100)}` : ''}
    </>
  );
  return (
    <tr data-food={food?.name_pt ?? item.foodId} onDragOver={props.onDragOver} onDrop={(event) => event.preventDefault()}>
      <td>
        <div className="pd-menu-item-name">
          {count >= 2 ? (
            <span className="pd-menu-handle" draggable aria-hidden="true" title={t('Arraste para mudar a ordem')} onDragStart={props.onDragStart} onDragEnd={props.onDragEnd}>
              ⠿
            </span>
          ) : null}
          {food ? (
            <a href={`#/alimentos/${food.id}`} target="_blank" rel="noopener noreferrer">
              {name}
            </a>
          ) : (
            name
          )}{' '}
          {badges}
          {props.compact ? <span className="pd-muted"> · {line}</span> : null}
        </div>
        {props.compact ? null : <div className="pd-muted">{line}</div>}
      </td>
      <td>
        {props.percentMode ? (
          <input aria-label={t('Receita (%) de {n}', { n: name })} inputMode="decimal" value={props.percentText} onChange={(event) => props.onPercent(event.target.value)} />
        ) : (
          <input
            aria-label={t('Receita (g) de {n}', { n: name })}
            inputMode="decimal"
            value={item.gramsText}
            autoFocus={at === 0 && item.gramsText === '0'}
            onFocus={(event) => event.target.select()}
            onChange={(event) => props.onGrams(event.target.value)}
          />
        )}
        {props.compact || props.percentMode ? null : grams === 0 ? (
          <div className="pd-menu-hint">{t('Informe a quantidade')}</div>
        ) : (
          <div className="pd-muted">{t('{p}% da receita', { p: formatNumber(share, share < 10 ? 1 : 0) })}</div>
        )}
      </td>
      {props.showPrices ? (
        <td>
          <input aria-label={t('R$/100 g de {n}', { n: name })} inputMode="decimal" value={item.priceText} onChange={(event) => props.onPrice(event.target.value)} />
        </td>
      ) : null}
      <td className="pd-menu-day-amount">{dayAmountText(grams * props.scale)}</td>
      <td className="pd-menu-kcal">{formatNumber(one?.energyKcal ?? 0, 0)}</td>
      <td className="pd-menu-row-actions">
        <Button aria-label={t('Subir')} disabled={at === 0} onClick={() => props.onMove(-1)}>
          ↑
        </Button>
        <Button aria-label={t('Descer')} disabled={at === count - 1} onClick={() => props.onMove(1)}>
          ↓
        </Button>
        <Button aria-label={t('Remover')} onClick={props.onRemove}>
          ×
        </Button>
      </td>
    </tr>
  );
}
