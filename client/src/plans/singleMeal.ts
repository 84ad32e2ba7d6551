// Totals of the owner's sheet: the per-meal total counts only the items divided between meals.
export interface SheetRow {
  gramsPerDay: number;
  /** Given in one meal of the day, undivided. */
  once: boolean;
}

export function singleMealTotals(rows: readonly SheetRow[], meals: number): { perDay: number; perMeal: number; onceCount: number } {
  const perDay = rows.reduce((sum, row) => sum + row.gramsPerDay, 0);
  const divided = rows.filter((row) => !row.once).reduce((sum, row) => sum + row.gramsPerDay, 0);
  return { perDay, perMeal: meals > 0 ? divided / meals : divided, onceCount: rows.filter((row) => row.once).length };
}
