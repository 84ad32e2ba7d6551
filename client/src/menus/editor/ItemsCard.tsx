// "Alimentos": the restriction alert, the picker, the item list (sorting, dragging, compact
// lines, prices, the day column, totals and costs) and the grams / % switch.
import { useRef, useState } from 'react';
import type { Composition } from '../../engine';
import { foodRestrictionHits } from '../restrictionHits';
import type { FoodsIndex } from '../../foods/foodsData';
import { translate as t } from '../../i18n';
import { readLocal, writeLocal } from '../../platform/storage';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber, parseDecimal } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { dayAmountText, dayColumnHeader, dayCost, dragTarget, forDays, money, moved, nextSort, sortArrow, sortedBy, type SortKey, type SortState } from '../itemList';
import { percentSumOk } from '../quantities';
import { gramsOf, priceOf, type Item } from './editorItems';
import { FoodPicker } from './FoodPicker';
import { ItemRow } from './ItemRow';
import { RestrictionAlert } from './RestrictionAlert';

const compactKey = 'pd-cardapio-compacto';

function percentTotalText(texts: string[]): string {
  const sum = texts.reduce((acc, text) => acc + (parseDecimal(text) ?? 0), 0);
  const shown = t('Total: {s}%', { s: formatNumber(sum, 1) });
  if (percentSumOk(sum)) return `${shown} ✓`;
  return sum < 100 ? `${shown} · ${t('faltam {n}%', { n: formatNumber(100 - sum, 1) })}` : `${shown} · ${t('passou {n}%', { n: formatNumber(sum - 100, 1) })}`;
}

export interface ItemActions {
  add(foodId: string): void;
  grams(key: string, text: string): void;
  price(key: string, text: string): void;
  /** A new order (sorting, dragging, ↑ ↓); marks the menu unsaved. */
  reorder(items: Item[]): void;
  remove(key: string): void;
  percent(key: string, text: string): void;
  startPercent(): void;
  stopPercent(): void;
  gramsFromPercent(): void;
}

interface Props {
  items: Item[];
  index: FoodsIndex;
  patientName: string;
  restrictions: string[];
  percentMode: boolean;
  percents: Map<string, string>;
  /** The day over the recipe, and whether the day is a fixed portion or the recipe itself. */
  scale: number;
  fixed: boolean;
  recipeIsDay: boolean;
  /** Scale known from a target or a portion (else costs are the recipe's). */
  scaled: boolean;
  days: number;
  recipeKcal: number;
  showPrices: boolean;
  onShowPrices(on: boolean): void;
  /** One item's composition (its P·G·C and kcal). */
  composeOne(foodId: string, grams: number): Composition | null;
  actions: ItemActions;
}

export function ItemsCard(props: Props) {
  const { items, index, restrictions, percentMode, percents, actions, scale } = props;
  const engine = useEngine();
  const [compact, setCompact] = useState(() => readLocal(compactKey) === '1');
  const [sort, setSort] = useState<SortState | null>(null);
  const dragging = useRef<number | null>(null);
  const nameOf = (item: Item) => index.byId.get(item.foodId)?.name ?? '';
  const hitsOf = (item: Item) => (restrictions.length > 0 ? engine.calculate(() => foodRestrictionHits(index.byId.get(item.foodId), restrictions))?.result ?? [] : []);
  const recipeGrams = items.reduce((sum, item) => sum + gramsOf(item), 0);
  const header = dayColumnHeader(scale, props.fixed, props.recipeIsDay);
  const cost = dayCost(items.map((item) => ({ grams: gramsOf(item), price: priceOf(item) })), scale);
  const sortOn = (by: SortKey) => {
    const next = nextSort(sort, by);
    setSort(next);
    const quantity = (item: Item) => (percentMode ? parseDecimal(percents.get(item.key)) ?? 0 : gramsOf(item));
    actions.reorder(sortedBy(items, next, nameOf, quantity));
  };
  return (
    <Card title="Alimentos">
      {restrictions.length > 0 ? <RestrictionAlert patientName={props.patientName} restrictions={restrictions} foods={items.flatMap((item) => index.byId.get(item.foodId) ?? [])} /> : null}
      <FoodPicker index={index} patientName={props.patientName} restrictions={restrictions} onPick={actions.add} />
      <div className="pd-menu-list-options">
        <label>
          <input
            type="checkbox"
            checked={compact}
            onChange={(event) => {
              setCompact(event.target.checked);
              writeLocal(compactKey, event.target.checked ? '1' : null);
            }}
          />{' '}
          {t('Lista compacta')}
        </label>
        <label>
          <input type="checkbox" checked={props.showPrices} onChange={(event) => props.onShowPrices(event.target.checked)} /> {t('Preços (R$ por 100 g)')}
        </label>
      </div>
      <table className={compact ? 'pd-menu-items pd-menu-items-compact' : 'pd-menu-items'}>
        <thead>
          <tr>
            <th aria-sort={sort?.by === 'name' ? (sort.descending ? 'descending' : 'ascending') : undefined}>
              <button type="button" className="pd-menu-sort" onClick={() => sortOn('name')}>
                {t('Alimento')}
                <span aria-hidden="true">{sortArrow(sort, 'name')}</span>
              </button>
            </th>
            <th aria-sort={sort?.by === 'quantity' ? (sort.descending ? 'descending' : 'ascending') : undefined}>
              <button type="button" className="pd-menu-sort" onClick={() => sortOn('quantity')}>
                {percentMode ? t('Receita (%)') : t('Receita (g)')}
                <span aria-hidden="true">{sortArrow(sort, 'quantity')}</span>
              </button>
            </th>
            {props.showPrices ? <th>{t('R$/100 g')}</th> : null}
            <th title={header === 'Por dia na meta' ? t('A receita multiplicada até a meta de energia: é o que vai por dia.') : undefined}>{t(header)}</th>
            <th>{t('kcal (receita)')}</th>
            <th>
              <span className="pd-visually-hidden">{t('Ações')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {items.map((item, at) => (
            <ItemRow
              key={item.key}
              item={item}
              at={at}
              count={items.length}
              food={index.byId.get(item.foodId)}
              one={props.composeOne(item.foodId, gramsOf(item))}
              recipeGrams={recipeGrams}
              scale={scale}
              restriction={hitsOf(item)}
              percentMode={percentMode}
              percentText={percents.get(item.key) ?? ''}
              showPrices={props.showPrices}
              compact={compact}
              onGrams={(text) => actions.grams(item.key, text)}
              onPercent={(text) => actions.percent(item.key, text)}
              onPrice={(text) => actions.price(item.key, text)}
              onMove={(by) => actions.reorder(moved(items, at, at + by))}
              onRemove={() => actions.remove(item.key)}
              onDragStart={() => {
                dragging.current = at;
              }}
              onDragEnd={() => {
                dragging.current = null;
              }}
              onDragOver={(event) => {
                const from = dragging.current;
                if (from === null) return;
                event.preventDefault();
                const box = event.currentTarget.getBoundingClientRect();
                const to = dragTarget(from, at, event.clientY, box.top, box.height);
                if (to === from) return;
                dragging.current = to;
                actions.reorder(moved(items, from, to));
              }}
            />
          ))}
        </tbody>
        {items.length > 0 ? (
          <tfoot>
            <tr>
              <th scope="row">{t('Total')}</th>
              <td>{percentMode ? '' : dayAmountText(recipeGrams)}</td>
              {props.showPrices ? <td /> : null}
              <td>{dayAmountText(recipeGrams * scale)}</td>
              <td>{formatNumber(props.recipeKcal, 0)}</td>
              <td />
            </tr>
          </tfoot>
        ) : null}
      </table>
      {items.length === 0 ? <p className="pd-muted">{t('Busque e adicione os alimentos acima.')}</p> : null}
      {props.showPrices && cost > 0 ? (
        <p className="pd-menu-cost">
          <strong>{t('Custo:')}</strong> {money(cost)} {t('por dia')}
          {props.scaled ? ` · ${money(cost * props.days)} ${forDays(props.days)}` : ` ${t('(receita)')}`}
        </p>
      ) : null}
      <div className="pd-menu-quantity">
        <Button aria-pressed={!percentMode} onClick={actions.stopPercent}>
          g
        </Button>
        <Button aria-pressed={percentMode} disabled={items.length === 0} onClick={actions.startPercent}>
          %
        </Button>
        {percentMode ? (
          <>
            <span className="pd-menu-percent-total">{percentTotalText([...percents.values()])}</span>
            <Button variant="primary" onClick={actions.gramsFromPercent}>
              {t('Calcular as gramas')}
            </Button>
          </>
        ) : null}
      </div>
    </Card>
  );
}
