const formatters = new Map<number, Intl.NumberFormat>();

/** Brazilian number text with exactly `decimals` decimals ("4,30"); "—" when missing. */
export function formatFixed(value: number | null | undefined, decimals: number): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return '—';
  let formatter = formatters.get(decimals);
  if (!formatter) {
    formatter = new Intl.NumberFormat('pt-BR', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    formatters.set(decimals, formatter);
  }
  const text = formatter.format(value);
  return /^-0(,0*)?$/.test(text) ? text.slice(1) : text;
}
