// The tutor list's search: name, phone as typed, e-mail and the names of the tutor's pets.
import { normalizeForSearch } from '../ui/format';

export interface TutorPet {
  id: string;
  name: string;
  active: boolean;
}

export interface TutorListRow {
  id: string;
  full_name: string;
  phone: string | null;
  email: string | null;
  patients: TutorPet[];
}

export function tutorMatches(row: TutorListRow, query: string): boolean {
  const wanted = normalizeForSearch(query).trim();
  if (wanted === '') return true;
  return (
    normalizeForSearch(row.full_name).includes(wanted) ||
    (row.phone ?? '').includes(wanted) ||
    normalizeForSearch(row.email).includes(wanted) ||
    row.patients.some((pet) => normalizeForSearch(pet.name).includes(wanted))
  );
}

/** "Sem contato" when the tutor has neither phone nor e-mail (null here). */
export function contactLine(row: Pick<TutorListRow, 'phone' | 'email'>): string | null {
  const parts = [row.phone?.trim(), row.email?.trim()].filter((part): part is string => !!part);
  return parts.length > 0 ? parts.join(' · ') : null;
}

/** The names of the active pets, or null when there are none. */
export function petsLine(row: Pick<TutorListRow, 'patients'>): string | null {
  const names = row.patients.filter((pet) => pet.active).map((pet) => pet.name);
  return names.length > 0 ? names.join(', ') : null;
}
