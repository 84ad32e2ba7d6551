// One row of the editor's item list and the grams as the inputs show them.
import { formatNumber, parseDecimal } from '../../ui/format';

export interface Item {
  key: string;
  foodId: string;
  gramsText: string;
}

let keys = 0;
export const newKey = () => `i${++keys}`;
export const gramsOf = (item: Item) => Math.max(0, parseDecimal(item.gramsText) ?? 0);
/** Up to 2 decimals (6 below 1 g), no trailing zeros. */
export const gramsText = (grams: number) => formatNumber(grams, grams < 1 && grams > 0 ? 6 : 2).replace(/(,\d*?)0+$/, '$1').replace(/,$/, '');
