// A food is checked against the patient's restrictions by its shown name and by its Portuguese
// catalog name: in the Spanish interface the shown name is Spanish, while the restrictions may be
// written in either language.
import { restrictionsHit } from '../engine';

export interface NamedFood {
  name: string;
  name_pt?: string | null;
}

/** The restriction entries the food hits by any of its names, in the entries' order. */
export function foodRestrictionHits(food: NamedFood | undefined, entries: readonly string[]): string[] {
  if (!food || entries.length === 0) return [];
  const names = [...new Set([food.name, food.name_pt ?? ''].filter(Boolean))];
  const hits = new Set(names.flatMap((name) => restrictionsHit({ foodName: name, entries: [...entries] })));
  return entries.filter((entry) => hits.has(entry));
}
