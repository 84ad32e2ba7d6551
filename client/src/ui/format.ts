const formatters = new Map<number, Intl.NumberFormat>();

/** Brazilian number text: decimal comma, dot for thousands, at most `decimals` decimals, "—" when missing. */
export function formatNumber(value: number | null | undefined, decimals: number): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return '—';
  let formatter = formatters.get(decimals);
  if (!formatter) {
    formatter = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: decimals, minimumFractionDigits: 0 });
    formatters.set(decimals, formatter);
  }
  return formatter.format(value);
}
