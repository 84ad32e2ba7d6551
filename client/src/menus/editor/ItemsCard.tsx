// "Alimentos": the restriction alert, the picker, the item list and the grams / % switch.
import type { Composition } from '../../engine';
import type { FoodsIndex } from '../../foods/foodsData';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber, parseDecimal } from '../../ui/format';
import { percentSumOk } from '../quantities';
import { gramsOf, type Item } from './editorItems';
import { FoodPicker } from './FoodPicker';
import { RestrictionAlert } from './RestrictionAlert';

function percentTotalText(texts: string[]): string {
  const sum = texts.reduce((acc, text) => acc + (parseDecimal(text) ?? 0), 0);
  const shown = t('Total: {s}%', { s: formatNumber(sum, 1) });
  if (percentSumOk(sum)) return `${shown} ✓`;
  return sum < 100 ? `${shown} · ${t('faltam {n}%', { n: formatNumber(100 - sum, 1) })}` : `${shown} · ${t('passou {n}%', { n: formatNumber(sum - 100, 1) })}`;
}

export interface ItemActions {
  add(foodId: string): void;
  grams(key: string, text: string): void;
  move(at: number, by: number): void;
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
  /** One item's composition (its P·G·C and kcal). */
  composeOne(foodId: string, grams: number): Composition | null;
  actions: ItemActions;
}

export function ItemsCard({ items, index, patientName, restrictions, percentMode, percents, composeOne, actions }: Props) {
  return (
    <Card title="Alimentos">
      {restrictions.length > 0 ? <RestrictionAlert patientName={patientName} restrictions={restrictions} names={items.map((item) => index.byId.get(item.foodId)?.name ?? '')} /> : null}
      <FoodPicker index={index} patientName={patientName} restrictions={restrictions} onPick={actions.add} />
      <table className="pd-menu-items">
        <thead>
          <tr>
            <th>{t('Alimento')}</th>
            <th>{percentMode ? t('Receita (%)') : t('Receita (g)')}</th>
            <th>{t('kcal (receita)')}</th>
            <th>
              <span className="pd-visually-hidden">{t('Ações')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {items.map((item, at) => {
            const food = index.byId.get(item.foodId);
            const one = composeOne(item.foodId, gramsOf(item));
            const macro = (code: string) => (one && one.totals[code] !== undefined ? formatNumber(one.totals[code], 1) : t('sem dado'));
            return (
              <tr key={item.key} data-food={food?.name_pt ?? item.foodId}>
                <td>
                  <div>{food?.name ?? t('(alimento removido)')}</div>
                  <div className="pd-muted">{t('P {p} · G {f} · C {c}', { p: macro('proteina'), f: macro('gordura_total'), c: macro('carboidrato') })}</div>
                </td>
                <td>
                  {percentMode ? (
                    <input
                      aria-label={t('Receita (%) de {n}', { n: food?.name ?? '' })}
                      inputMode="decimal"
                      value={percents.get(item.key) ?? ''}
                      onChange={(event) => actions.percent(item.key, event.target.value)}
                    />
                  ) : (
                    <input
                      aria-label={t('Receita (g) de {n}', { n: food?.name ?? '' })}
                      inputMode="decimal"
                      value={item.gramsText}
                      autoFocus={at === 0 && item.gramsText === '0'}
                      onFocus={(event) => event.target.select()}
                      onChange={(event) => actions.grams(item.key, event.target.value)}
                    />
                  )}
                </td>
                <td className="pd-menu-kcal">{formatNumber(one?.energyKcal ?? 0, 0)}</td>
                <td>
                  <Button aria-label={t('Subir')} disabled={at === 0} onClick={() => actions.move(at, -1)}>
                    ↑
                  </Button>
                  <Button aria-label={t('Descer')} disabled={at === items.length - 1} onClick={() => actions.move(at, 1)}>
                    ↓
                  </Button>
                  <Button aria-label={t('Remover')} onClick={() => actions.remove(item.key)}>
                    ×
                  </Button>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      {items.length === 0 ? <p className="pd-muted">{t('Busque e adicione os alimentos acima.')}</p> : null}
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
