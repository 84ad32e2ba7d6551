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

export interface PurchaseInput {
  foodId: string;
  gramsPerDay: number;
  pricePer100g: number | null;
}

export interface PurchaseLine {
  foodId: string;
  gramsPerDay: number;
  gramsForDays: number;
  /** Null when the food has no price. */
  cost: number | null;
}

/** The shopping sheet: items of the same food summed, for the days, with their cost when priced. */
export function purchaseLines(items: readonly PurchaseInput[], days: number): { lines: PurchaseLine[]; priced: boolean; totalGrams: number; totalCost: number } {
  const byFood = new Map<string, PurchaseLine>();
  for (const item of items) {
    const line = byFood.get(item.foodId) ?? { foodId: item.foodId, gramsPerDay: 0, gramsForDays: 0, cost: null };
    line.gramsPerDay += item.gramsPerDay;
    line.gramsForDays += item.gramsPerDay * days;
    if (item.pricePer100g !== null) line.cost = (line.cost ?? 0) + (item.gramsPerDay * days * item.pricePer100g) / 100;
    byFood.set(item.foodId, line);
  }
  const lines = [...byFood.values()];
  return {
    lines,
    priced: lines.some((line) => line.cost !== null),
    totalGrams: lines.reduce((sum, line) => sum + line.gramsForDays, 0),
    totalCost: lines.reduce((sum, line) => sum + (line.cost ?? 0), 0),
  };
}
