// Appending content (the last prescription, a protocol) through the engine's formula shift: null
// when the formulas would not fit.
import { appendFormulas } from '../engine/prescriptions';
import type { Engine } from '../ui/hooks/useEngine';
import { appendContent, maxFormulas, type Draft, type TemplateContent } from './prescriptionModel';

export function appended(
  engine: Engine,
  draft: Draft,
  content: TemplateContent,
  quantities: readonly (number | null)[],
  knownIds: ReadonlySet<string>,
): Draft | null {
  const shifted = engine.calculate(() =>
    appendFormulas({ currentFormulas: draft.formulas.length, newFormulas: content.formulas.length, itemFormulas: content.items.map((item) => item.formula) }),
  )?.result;
  if (!shifted || !shifted.fits || draft.formulas.length + content.formulas.length > maxFormulas) return null;
  return appendContent(draft, content, shifted.itemFormulas, quantities, knownIds);
}

export const fits = (draft: Draft, content: TemplateContent) => draft.formulas.length + content.formulas.length <= maxFormulas;
