/** Portuguese source text → Spanish text. A Map keeps insertion order even for number-like keys. */
export type Dictionary = ReadonlyMap<string, string>;

/** Values for `{name}` placeholders; null and undefined count as no value. */
export type PlaceholderValues = Readonly<Record<string, string | number | boolean | bigint | null | undefined>>;

/**
 * Merges namespace files into one dictionary. Files are taken in the code-unit order of their names
 * (so "pacientes-ordem.json" comes before "pacientes.json"); a key present in several files keeps the
 * value of the last one. Non-text values are skipped so a malformed entry cannot reach the screen.
 */
export function mergeNamespaces(files: Readonly<Record<string, unknown>>): Map<string, string> {
  const merged = new Map<string, string>();
  const names = Object.keys(files).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  for (const name of names) {
    const entries = files[name];
    if (typeof entries !== 'object' || entries === null) continue;
    for (const [source, spanish] of Object.entries(entries)) {
      if (typeof spanish === 'string') merged.set(source, spanish);
    }
  }
  return merged;
}

/** Spanish text → Portuguese source; when two sources share a Spanish text the later entry wins. */
export function reverseDictionary(dictionary: Dictionary): Map<string, string> {
  const reverse = new Map<string, string>();
  for (const [source, spanish] of dictionary) reverse.set(spanish, source);
  return reverse;
}

const placeholderPattern = /\{([^{}]+)\}/g;

/**
 * Fills every `{name}` in one pass: a value that itself contains "{other}" is never filled again,
 * and placeholders without a value stay as written.
 */
export function fillPlaceholders(text: string, values: PlaceholderValues | undefined): string {
  if (!values) return text;
  return text.replace(placeholderPattern, (whole, name: string) => {
    if (!Object.prototype.hasOwnProperty.call(values, name)) return whole;
    const value = values[name];
    return value === null || value === undefined ? whole : String(value);
  });
}
