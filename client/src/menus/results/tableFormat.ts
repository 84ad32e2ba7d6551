// Numbers of the nutrient table: 2 decimals below 10, 1 below 100, else none.
import { formatNumber } from '../../ui/format';

export function tableNumber(value: number | null | undefined): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return '—';
  const size = Math.abs(value);
  return formatNumber(value, size < 10 ? 2 : size < 100 ? 1 : 0);
}
