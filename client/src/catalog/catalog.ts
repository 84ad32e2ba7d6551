// The catalog's list rules: search keys and ranking, rows of one name merged across species,
// medication classes, and which pathologies the catalog screens show.
export type CatalogSpecies = 'cao' | 'gato';

export interface CatalogRow {
  id: string;
  clinic_id: string | null;
  name: string;
  unit: string;
  dose_min_per_kg: number | null;
  dose_max_per_kg: number | null;
  species: CatalogSpecies | null;
  notes: string | null;
  active: boolean;
  is_medicine: boolean;
  search_terms: string | null;
}

export interface KeyedRow extends CatalogRow {
  key: string;
  folded: string;
}

/** Accents removed, lower case. */
export function fold(text: string): string {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

const collator = new Intl.Collator('pt-BR');

/** Each row with its search key; by name, clinic rows before base rows of the same name. */
export function keyRows(rows: readonly CatalogRow[]): KeyedRow[] {
  return rows
    .map((row) => ({
      ...row,
      folded: fold(row.name),
      key: fold([row.name, row.notes ?? '', row.search_terms ?? ''].join(' ')),
    }))
    .sort((a, b) => collator.compare(a.name, b.name) || Number(a.clinic_id === null) - Number(b.clinic_id === null));
}

export interface SearchOptions {
  query: string;
  species: CatalogSpecies | null;
  onlyClinic?: boolean;
  limit?: number;
}

export function searchWords(query: string): string[] {
  return fold(query).split(/[\s,]+/).filter((word) => word !== '');
}

/** Rows having every word, of the chosen species (rows for both always pass); best name matches first. */
export function searchCatalog(rows: readonly KeyedRow[], { query, species, onlyClinic = false, limit = 100 }: SearchOptions): KeyedRow[] {
  const words = searchWords(query);
  const found = rows.filter(
    (row) =>
      words.every((word) => row.key.includes(word)) &&
      (species === null || row.species === null || row.species === species) &&
      (!onlyClinic || row.clinic_id !== null),
  );
  if (words.length > 0) {
    const first = words[0]!;
    const rank = (row: KeyedRow) => (row.folded.startsWith(first) ? 0 : words.every((word) => row.folded.includes(word)) ? 1 : 2);
    found.sort((a, b) => rank(a) - rank(b) || collator.compare(a.name, b.name));
  }
  return found.slice(0, limit);
}

/** One list entry: a lone row, or the rows of one owner and name that differ only by species. */
export interface CatalogEntry<Row extends CatalogRow = KeyedRow> {
  rows: Row[];
}

export function mergeSpecies<Row extends CatalogRow>(rows: readonly Row[]): CatalogEntry<Row>[] {
  const groups = new Map<string, Row[]>();
  for (const row of rows) {
    const key = `${row.clinic_id ?? ''}\u0000${row.name.trim().toLowerCase()}`;
    const group = groups.get(key);
    if (group) group.push(row);
    else groups.set(key, [row]);
  }
  const entries: CatalogEntry<Row>[] = [];
  for (const group of groups.values()) {
    const species = new Set(group.map((row) => row.species ?? 'ambos'));
    if (group.length > 1 && species.size === group.length) entries.push({ rows: group });
    else for (const row of group) entries.push({ rows: [row] });
  }
  return entries;
}

const medicationPrefixes = ['Medicamento veterinário comercial ', 'Medicamento '];

/** The text in parentheses right after the medication prefix of the notes, or null. */
export function medicationClass(notes: string | null | undefined): string | null {
  if (!notes) return null;
  for (const prefix of medicationPrefixes) {
    if (!notes.startsWith(prefix)) continue;
    const match = /^\(([^)]*)\)/.exec(notes.slice(prefix.length));
    if (match) return match[1]!.trim() || null;
  }
  return null;
}

export function isCommercialMedicine(notes: string | null | undefined): boolean {
  return (notes ?? '').startsWith('Medicamento veterinário comercial');
}

/** Distinct classes, sorted. */
export function medicationClasses(rows: readonly Pick<CatalogRow, 'notes'>[]): string[] {
  const classes = new Set<string>();
  for (const row of rows) {
    const found = medicationClass(row.notes);
    if (found) classes.add(found);
  }
  return [...classes].sort(collator.compare);
}

export interface PathologyRow {
  id: string;
  name: string;
  name_es?: string | null;
  species: CatalogSpecies[] | null;
  clinic_id: string | null;
  active: boolean;
  protein_pct_min: number | null;
  fat_pct_min: number | null;
  carb_pct_min: number | null;
}

export function isDistributionPathology(row: Pick<PathologyRow, 'protein_pct_min' | 'fat_pct_min' | 'carb_pct_min'>): boolean {
  return row.protein_pct_min !== null || row.fat_pct_min !== null || row.carb_pct_min !== null;
}

/** The name without the caloric-distribution ending. */
export function pathologyDisplayName(name: string): string {
  return name.replace(/\s*\((distribuição calórica|distribución calórica)\)\s*$/, '').trim();
}

export function pathologyFitsSpecies(row: Pick<PathologyRow, 'species'>, species: CatalogSpecies | null): boolean {
  const list = row.species ?? [];
  return species === null || list.length === 0 || list.includes(species);
}

/** Line breaks as LF, blanks before a break removed, trimmed. */
export function normalizeNotes(text: string | null | undefined): string {
  return (text ?? '').replace(/\r\n?/g, '\n').replace(/[ \t]+\n/g, '\n').trim();
}

/** A link the program may open outside: https only. */
export function safeLessonUrl(url: string | null | undefined): string | null {
  const trimmed = (url ?? '').trim();
  return /^https:\/\/\S{4,500}$/.test(trimmed) ? trimmed : null;
}
