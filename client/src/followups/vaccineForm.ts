// The vaccine card's checks and which application of each vaccine carries the status badge.
import { markForTranslation as m } from '../i18n';

export interface VaccineDraft {
  vaccine: string;
  otherName: string;
  appliedOn: string;
  nextDueOn: string;
}

/** The first failing check's message, or null. */
export function vaccineProblem(draft: VaccineDraft, today: string): string | null {
  if (draft.vaccine === 'outra' && draft.otherName.trim() === '') return m('Informe o nome da vacina.');
  if (draft.appliedOn === '') return m('Informe a data da aplicação.');
  if (draft.appliedOn > today) return m('A data da aplicação não pode estar no futuro.');
  if (draft.nextDueOn !== '' && draft.nextDueOn < draft.appliedOn) return m('A próxima dose não pode ser antes da aplicação.');
  return null;
}

/**
 * The rows (newest first, as read) that are the latest application of their vaccine: the first
 * row of each code, every "outra" sharing one — the same one the status calculation keeps.
 */
export function latestApplicationIds(rows: readonly { id: string; vaccine: string }[]): Set<string> {
  const seen = new Set<string>();
  const ids = new Set<string>();
  for (const row of rows) {
    if (seen.has(row.vaccine)) continue;
    seen.add(row.vaccine);
    ids.add(row.id);
  }
  return ids;
}
