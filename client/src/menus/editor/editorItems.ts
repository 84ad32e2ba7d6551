// One row of the editor's item list and the grams as the inputs show them.
import { formatFixed, formatNumber, parseDecimal } from '../../ui/format';

export interface Item {
  key: string;
  foodId: string;
  gramsText: string;
  priceText: string;
}

let keys = 0;
export const newKey = () => `i${++keys}`;
export const gramsOf = (item: Item) => Math.max(0, parseDecimal(item.gramsText) ?? 0);
/** Up to 2 decimals (6 below 1 g), no trailing zeros. */
export const gramsText = (grams: number) => formatNumber(grams, grams < 1 && grams > 0 ? 6 : 2).replace(/(,\d*?)0+$/, '$1').replace(/,$/, '');
export const priceOf = (item: Item): number | null => {
  const value = parseDecimal(item.priceText);
  return value !== null && value >= 0 ? value : null;
};
export const priceText = (price: number | null) => (price === null ? '' : formatFixed(price, 2));
