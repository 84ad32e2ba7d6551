// The item list's rules that are not calculations: the day column (header and amounts),
// sorting, where a dragged row lands, prices and costs, and which foods Arredondar rounds.
import { translate as t } from '../i18n';
import { formatFixed, formatNumber } from '../ui/format';

/** Day amounts: no decimals from 10, one from 1, two from 0.1, up to 6 significant digits below. */
export function dayAmountText(grams: number): string {
  if (!(grams > 0)) return '0';
  if (grams >= 10) return formatNumber(grams, 0);
  if (grams >= 1) return formatNumber(grams, 1);
  if (grams >= 0.1) return formatNumber(grams, 2);
  const decimals = Math.min(20, Math.max(0, 5 - Math.floor(Math.log10(grams))));
  return formatNumber(Number(grams.toPrecision(6)), decimals).replace(/(,\d*?)0+$/, '$1').replace(/,$/, '');
}

export type DayColumn = 'Por dia' | 'Por dia na meta' | 'Por dia (porção fixa)' | 'Por dia (= receita)';

export function dayColumnHeader(scale: number, fixed: boolean, recipeIsDay: boolean): DayColumn {
  if (recipeIsDay) return 'Por dia (= receita)';
  if (fixed) return 'Por dia (porção fixa)';
  return Math.abs(scale - 1) < 1e-9 ? 'Por dia' : 'Por dia na meta';
}

export type SortKey = 'name' | 'quantity';
export interface SortState {
  by: SortKey;
  descending: boolean;
}

/** First click: names A→Z, quantities largest first; the same header again reverses. */
export function nextSort(current: SortState | null, by: SortKey): SortState {
  if (current?.by === by) return { by, descending: !current.descending };
  return { by, descending: by === 'quantity' };
}

export function sortArrow(current: SortState | null, by: SortKey): string {
  if (current?.by !== by) return ' ⇅';
  return current.descending ? ' ↓' : ' ↑';
}

const collator = new Intl.Collator('pt-BR', { sensitivity: 'base' });

export function sortedBy<T>(rows: readonly T[], sort: SortState, name: (row: T) => string, quantity: (row: T) => number): T[] {
  const compare = sort.by === 'name' ? (a: T, b: T) => collator.compare(name(a), name(b)) : (a: T, b: T) => quantity(a) - quantity(b);
  return [...rows].sort((a, b) => (sort.descending ? -compare(a, b) : compare(a, b)));
}

/** The row a dragged item moves to: over another row, once the pointer passes its middle. */
export function dragTarget(from: number, over: number, pointerY: number, rowTop: number, rowHeight: number): number {
  if (over === from) return from;
  const middle = rowTop + rowHeight / 2;
  if (over > from) return pointerY >= middle ? over : from;
  return pointerY <= middle ? over : from;
}

export function moved<T>(rows: readonly T[], from: number, to: number): T[] {
  const next = [...rows];
  const [taken] = next.splice(from, 1);
  next.splice(to, 0, taken!);
  return next;
}

export interface PricedAmount {
  grams: number;
  price: number | null;
}

/** Σ grams × scale × price ÷ 100 over the items with a positive price. */
export function dayCost(items: readonly PricedAmount[], scale: number): number {
  return items.reduce((sum, item) => (item.price !== null && item.price > 0 ? sum + (item.grams * scale * item.price) / 100 : sum), 0);
}

export const money = (value: number) => `R$ ${formatFixed(value, 2)}`;

/** "para 1 dia" / "para {n} dias". */
export const forDays = (days: number) => (days === 1 ? t('para 1 dia') : t('para {n} dias', { n: String(days) }));

export interface RoundingFood {
  id: string;
  supplement: boolean;
  group: string | null;
}

/** By default every food is rounded except supplements, fats and seasonings. */
export const roundsByDefault = (food: RoundingFood) => !food.supplement && food.group !== 'gorduras' && food.group !== 'temperos';

/** The stored choice (food id → true/false) over the defaults. */
export function roundingChoice(foods: readonly RoundingFood[], stored: string | null): Map<string, boolean> {
  let saved: Record<string, unknown> = {};
  try {
    const parsed: unknown = stored ? JSON.parse(stored) : {};
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) saved = parsed as Record<string, unknown>;
  } catch {
    saved = {};
  }
  return new Map(foods.map((food) => [food.id, typeof saved[food.id] === 'boolean' ? (saved[food.id] as boolean) : roundsByDefault(food)]));
}

export const roundingKey = (menuId: string) => `pd-arredondar-${menuId}`;

/** "arredonda todos · escolher" or "arredonda {n} de {total} · escolher". */
export function roundingLinkText(choice: ReadonlyMap<string, boolean>): string {
  const total = choice.size;
  const rounded = [...choice.values()].filter(Boolean).length;
  return rounded === total ? t('arredonda todos · escolher') : t('arredonda {n} de {total} · escolher', { n: String(rounded), total: String(total) });
}
