// What the catalog screens compute from the loaded rows: pathologies with links, the candidate
// list of "Buscar por patologia", and who may change a row.
import type { Membership } from '../session/memberships';
import { fold, pathologyDisplayName, pathologyFitsSpecies, type CatalogSpecies, type KeyedRow, type PathologyRow } from './catalog';
import type { LinkRow } from './catalogData';

export interface Rights {
  clinic: Membership | null;
  foodEditor: boolean;
  contentReviewer: boolean;
}

function writesClinic(rights: Rights, clinicId: string): boolean {
  return rights.clinic?.clinicId === clinicId && rights.clinic.role !== 'auxiliar';
}

/** A nutraceutical row: the clinic's own by its writers, a base row by food editors. */
export function mayChangeNutraceutical(rights: Rights, row: { clinic_id: string | null }): boolean {
  return row.clinic_id === null ? rights.foodEditor : writesClinic(rights, row.clinic_id);
}

/** A pathology's rows; its links and principal marks also by content reviewers when it is a base row. */
export function mayChangePathology(rights: Rights, row: { clinic_id: string | null }): boolean {
  return row.clinic_id === null ? rights.foodEditor : writesClinic(rights, row.clinic_id);
}

export function managesPathology(rights: Rights, row: { clinic_id: string | null }): boolean {
  return row.clinic_id === null ? rights.foodEditor || rights.contentReviewer : writesClinic(rights, row.clinic_id);
}

export function sortPathologies(rows: readonly PathologyRow[]): PathologyRow[] {
  const collator = new Intl.Collator('pt-BR');
  return [...rows].sort((a, b) => collator.compare(pathologyDisplayName(a.name), pathologyDisplayName(b.name)));
}

/** Pathologies with at least one link, of the species, sorted by display name. */
export function pathologiesWithLinks(pathologies: readonly PathologyRow[], links: readonly LinkRow[], species: CatalogSpecies | null): PathologyRow[] {
  const linked = new Set(links.map((link) => link.pathology_id));
  return sortPathologies(pathologies.filter((row) => row.active && linked.has(row.id) && pathologyFitsSpecies(row, species)));
}

export function pathologyMatches(row: PathologyRow, query: string): boolean {
  const words = fold(query).split(/\s+/).filter(Boolean);
  const name = fold(pathologyDisplayName(row.name));
  return words.every((word) => name.includes(word));
}

export interface Candidate {
  row: KeyedRow;
  /** The selected pathologies it is linked to. */
  serves: string[];
}

/** Nutraceuticals linked to the selected pathologies: serving more first, then principal, then name. */
export function candidates(
  rows: readonly KeyedRow[],
  links: readonly Pick<LinkRow, 'pathology_id' | 'nutraceutical_id'>[],
  selected: readonly string[],
  principal: ReadonlySet<string>,
  species: CatalogSpecies | null,
): Candidate[] {
  const chosen = new Set(selected);
  const serves = new Map<string, string[]>();
  for (const link of links) {
    if (!chosen.has(link.pathology_id)) continue;
    const list = serves.get(link.nutraceutical_id) ?? [];
    if (!list.includes(link.pathology_id)) list.push(link.pathology_id);
    serves.set(link.nutraceutical_id, list);
  }
  const collator = new Intl.Collator('pt-BR');
  return rows
    .filter((row) => !row.is_medicine && serves.has(row.id) && (species === null || row.species === null || row.species === species))
    .map((row) => ({ row, serves: serves.get(row.id)! }))
    .sort(
      (a, b) =>
        b.serves.length - a.serves.length ||
        Number(principal.has(b.row.id)) - Number(principal.has(a.row.id)) ||
        collator.compare(a.row.name, b.row.name),
    );
}

// Word beginnings (folded) that tie a pathology's name to a specialty of the user's profile.
const specialtyWords: Record<string, readonly string[]> = {
  renal: ['renal', 'rim', 'rins', 'drc', 'nefr'],
  urinario: ['urin', 'urolit', 'cistit', 'calcul', 'estruvit', 'oxalat', 'bexiga'],
  dermato: ['derm', 'pele', 'prurid', 'atopi', 'pelag', 'alopec'],
  endocrino: ['endocr', 'diabet', 'tireo', 'tiroi', 'cushing', 'hiperadreno', 'hipoadreno'],
  gastro: ['gastr', 'intestin', 'diarr', 'pancrea', 'enter', 'colit', 'digest', 'constip'],
  figado: ['hepat', 'figado', 'bili', 'shunt'],
  cardio: ['cardi', 'coraca'],
  onco: ['onco', 'cancer', 'neoplas', 'tumor', 'linfoma'],
  neuro: ['neuro', 'epilep', 'convuls', 'cognit'],
  obesidade: ['obes', 'sobrepeso', 'emagrec'],
  felinos: ['felin'],
  filhotes: ['filhot', 'gesta', 'lacta', 'reprod', 'cresciment'],
  idosos: ['idos', 'senil', 'geriatr', 'senior', 'cognit'],
  esporte: ['esport', 'atleta', 'trabalho'],
  intensivo: ['critic', 'internac', 'caquex', 'sepse'],
};

/** Whether a word of the pathology's name begins like one of the specialties' words. */
export function matchesSpecialties(row: Pick<PathologyRow, 'name'>, codes: readonly string[]): boolean {
  const words = fold(pathologyDisplayName(row.name)).split(/[^a-z0-9]+/).filter(Boolean);
  const stems = codes.flatMap((code) => specialtyWords[code] ?? []);
  return words.some((word) => stems.some((stem) => word.startsWith(stem)));
}

/** The pathologies of the user's specialties first, each part in its given order. */
export function specialtyFirst<Row extends Pick<PathologyRow, 'name'>>(rows: readonly Row[], codes: readonly string[]): Row[] {
  if (codes.length === 0) return [...rows];
  return [...rows.filter((row) => matchesSpecialties(row, codes)), ...rows.filter((row) => !matchesSpecialties(row, codes))];
}
