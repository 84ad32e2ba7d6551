// Rows chosen in the nutrient table: a plain click chooses one row, a click with Ctrl, Cmd or
// Shift (or the row's check box) adds or removes it.
export function nextSelection(selected: ReadonlySet<string>, code: string, additive: boolean): Set<string> {
  if (!additive) return selected.size === 1 && selected.has(code) ? new Set() : new Set([code]);
  const next = new Set(selected);
  if (next.has(code)) next.delete(code);
  else next.add(code);
  return next;
}

/** Clicks on the row's own controls do not select it. */
export function isControlClick(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('input, button, select, a, label') !== null;
}
