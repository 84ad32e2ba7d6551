// The patient list as the screen shows it: search, filters, order and the specialty counts.
import { ageInDays, normalizeForSearch, todayIso } from '../ui/format';
import type { Specialty } from './labels';

export interface PatientListRow {
  id: string;
  clinic_id: string;
  tutor_id: string | null;
  name: string;
  species: 'cao' | 'gato';
  sex: 'femea' | 'macho' | null;
  birth_date: string | null;
  condition: string | null;
  active: boolean;
  life_stage: 'filhote' | 'adulto';
  diseases: unknown;
  next_return_on: string | null;
  tutorName: string;
  breedName: string;
}

export interface Activity {
  lastAt: string;
  kind: string;
}

export type ActivityMap = ReadonlyMap<string, Activity>;

export interface ActivityRow {
  patient_id: string;
  last_at: string | null;
  kind: string | null;
}

export type ListOrder = 'recentes' | 'nome';
export const orderStorageKey = 'pd-pacientes-ordem';

export function readOrder(stored: string | null): ListOrder {
  return stored === 'nome' ? 'nome' : 'recentes';
}

/** The latest entry per patient; anything that is not a list of rows gives an empty map. */
export function activityMap(answer: unknown): Map<string, Activity> {
  const map = new Map<string, Activity>();
  if (!Array.isArray(answer)) return map;
  for (const row of answer as Partial<ActivityRow>[]) {
    if (!row || typeof row.patient_id !== 'string' || typeof row.last_at !== 'string') continue;
    const known = map.get(row.patient_id);
    if (!known || row.last_at > known.lastAt) map.set(row.patient_id, { lastAt: row.last_at, kind: row.kind ?? '' });
  }
  return map;
}

/** A row with its folded search text, made once per load. */
export interface IndexedRow {
  row: PatientListRow;
  folded: string;
}

export function indexRows(rows: readonly PatientListRow[]): IndexedRow[] {
  return rows.map((row) => ({ row, folded: normalizeForSearch(`${row.name} ${row.tutorName} ${row.breedName}`) }));
}

export function searchTerms(query: string): string[] {
  return normalizeForSearch(query).trim().split(/\s+/).filter(Boolean);
}

export function diseaseCodes(row: Pick<PatientListRow, 'diseases'>): string[] {
  return Array.isArray(row.diseases) ? row.diseases.filter((code): code is string => typeof code === 'string') : [];
}

const eightYearsInDays = 8 * 365.25;

/** Pathology code → its group, from the engine's pathology list; empty until the engine loads. */
export type DiseaseGroups = ReadonlyMap<string, string>;

function diseaseRule(row: PatientListRow, specialty: Specialty, groups: DiseaseGroups): boolean {
  return diseaseCodes(row).some((code) => {
    const group = groups.get(code);
    return group !== undefined && specialty.groups.includes(group);
  });
}

export function matchesSpecialty(row: PatientListRow, specialty: Specialty, groups: DiseaseGroups, today: string = todayIso()): boolean {
  switch (specialty.code) {
    case 'felinos':
      return row.species === 'gato';
    case 'filhotes':
      return row.life_stage === 'filhote' || row.condition === 'gestante' || row.condition === 'lactante';
    case 'obesidade':
      return row.condition === 'obeso' || diseaseRule(row, specialty, groups);
    case 'idosos': {
      const days = ageInDays(row.birth_date, today);
      return (days !== null && days >= eightYearsInDays) || diseaseRule(row, specialty, groups);
    }
    default:
      return diseaseRule(row, specialty, groups);
  }
}

/** Follow-up date already passed (ISO dates compare as text). */
export function isOverdue(row: Pick<PatientListRow, 'next_return_on'>, today: string = todayIso()): boolean {
  return !!row.next_return_on && row.next_return_on < today;
}

export interface SpecialtyCount {
  specialty: Specialty;
  count: number;
  overdue: number;
}

export function specialtyCounts(
  rows: readonly PatientListRow[],
  own: readonly Specialty[],
  groups: DiseaseGroups,
  today: string = todayIso(),
): SpecialtyCount[] {
  return own.map((specialty) => {
    let count = 0;
    let overdue = 0;
    for (const row of rows) {
      if (!matchesSpecialty(row, specialty, groups, today)) continue;
      count += 1;
      if (isOverdue(row, today)) overdue += 1;
    }
    return { specialty, count, overdue };
  });
}

export interface ListFilters {
  query: string;
  species: '' | 'cao' | 'gato';
  specialty: Specialty | null;
  order: ListOrder;
}

const collator = new Intl.Collator('pt-BR');

/** The rows to show, in the order to show them. */
export function visibleRows(
  rows: readonly IndexedRow[],
  filters: ListFilters,
  activity: ActivityMap,
  groups: DiseaseGroups,
  today: string = todayIso(),
): PatientListRow[] {
  const terms = searchTerms(filters.query);
  const shown: PatientListRow[] = [];
  for (const { row, folded } of rows) {
    if (filters.species && row.species !== filters.species) continue;
    if (terms.length > 0 && !terms.every((term) => folded.includes(term))) continue;
    if (filters.specialty && !matchesSpecialty(row, filters.specialty, groups, today)) continue;
    shown.push(row);
  }
  if (filters.order !== 'recentes' || activity.size === 0) return shown;
  return shown.sort((a, b) => {
    const at = activity.get(a.id)?.lastAt ?? '';
    const bt = activity.get(b.id)?.lastAt ?? '';
    if (at !== bt) return at > bt ? -1 : 1;
    return collator.compare(a.name, b.name);
  });
}
