// The editor's quantity tools on the engine: grams from percentages ("Calcular as gramas"),
// Easy to the target, and Arredondar to the day's portion. Each answers the new grams or the
// message to show; questions to the user are asked by the screen before calling.
import {
  applyFactor,
  compose,
  dailyPortionFixed,
  dailyPortionForEnergy,
  roundGrams,
  scalingFactors,
  waterNeedByEnergy,
  waterNeedByWeight,
  waterToOffer,
  type AtwaterSet,
  type Composition,
  type FoodMap,
  type PatientInput,
} from '../engine';
import { translate as t } from '../i18n';
import { formatNumber } from '../ui/format';

export interface Recipe {
  patient: PatientInput;
  menuId: string;
  foods: FoodMap;
  atwater: AtwaterSet;
}

export interface Amount {
  key: string;
  foodId: string;
  grams: number;
  supplement?: boolean;
  /** Arredondar takes it to printed grams (else the engine's gram rounding). */
  rounds?: boolean;
}

export type Outcome = { kind: 'error'; message: string } | { kind: 'done'; amounts: Amount[]; totalGrams: number; kcal: number; message: string };

export function composeAmounts(recipe: Recipe, amounts: readonly Amount[]): Composition {
  return compose({
    patient: recipe.patient,
    menu: { id: recipe.menuId, patientId: recipe.patient.id, items: amounts.map((a) => ({ foodId: a.foodId, grams: a.grams })) },
    foods: recipe.foods,
    options: { atwater: recipe.atwater },
  });
}

const total = (amounts: readonly Amount[]) => amounts.reduce((sum, a) => sum + a.grams, 0);
const roundedTotal = (amounts: readonly Amount[]) => Math.round(total(amounts) * 100) / 100;

/** Each item's share of the recipe, in %. */
export function percentagesOf(amounts: readonly Amount[]): number[] {
  const sum = total(amounts);
  return amounts.map((a) => (sum > 0 ? Math.round((a.grams / sum) * 1000) / 10 : 0));
}

export const percentSumOk = (sum: number) => Math.abs(sum - 100) <= 0.05;

/** Asked before calculating when the percentages do not add up to 100. */
export function percentSumQuestion(percentages: readonly number[]): string | null {
  const sum = percentages.reduce((a, b) => a + b, 0);
  if (percentSumOk(sum) || sum <= 0) return null;
  const first = percentages.find((p) => p > 0) ?? 0;
  return t('As porcentagens somam {s}%, não 100%. O programa mantém a proporção entre elas, então cada uma vai mudar um pouco para fechar 100% (ex.: {a}% vira {b}%). Calcular mesmo assim?', {
    s: formatNumber(sum, 1),
    a: formatNumber(first, 1),
    b: formatNumber((first / sum) * 100, 1),
  });
}

/** The percentages taken as grams and multiplied to the target's energy. */
export function gramsFromPercentages(recipe: Recipe, percents: readonly Amount[], targetKcal: number | null): Outcome {
  if (targetKcal === null || !(targetKcal > 0)) return { kind: 'error', message: t('Informe a meta de energia em Parâmetros para calcular as gramas.') };
  if (!percents.some((p) => p.grams > 0)) return { kind: 'error', message: t('Informe a porcentagem de pelo menos um alimento.') };
  const composition = composeAmounts(recipe, percents);
  if (!(composition.energyKcal > 0)) {
    return { kind: 'error', message: t('Os alimentos com porcentagem não têm calorias cadastradas, então não dá para bater a meta.') };
  }
  const factor = scalingFactors({ composition, targetKcal }).energy!;
  const amounts = applyFactor({ items: percents.map((p) => ({ ...p })), factor });
  const kcal = composeAmounts(recipe, amounts).energyKcal;
  const totalGrams = roundedTotal(amounts);
  const message = t('Gramas calculadas: as porcentagens foram mantidas e o cardápio bate {k} kcal por dia ({g} g).', {
    k: formatNumber(kcal, 0),
    g: formatNumber(totalGrams, 0),
  });
  return { kind: 'done', amounts, totalGrams, kcal, message };
}

/** Easy: every item but the supplements in the same proportion, to the target's energy. */
export function easyToTarget(recipe: Recipe, amounts: readonly Amount[], targetKcal: number): Outcome {
  const supplements = amounts.filter((a) => a.supplement && a.grams > 0);
  const supplementKcal = supplements.length > 0 ? composeAmounts(recipe, supplements).energyKcal : 0;
  const factor = scalingFactors({ composition: composeAmounts(recipe, amounts), targetKcal, supplementKcal }).easy!;
  const scaled = new Map(applyFactor({ items: amounts.filter((a) => !supplements.includes(a)).map((a) => ({ ...a })), factor }).map((a) => [a.key, a]));
  const result = amounts.map((a) => scaled.get(a.key) ?? a);
  const kcal = composeAmounts(recipe, result).energyKcal;
  const k = formatNumber(kcal, 0);
  const message =
    supplements.length > 0
      ? t('Alimentos ajustados na mesma proporção para {k} kcal por dia; os suplementos ficaram com a mesma quantidade. A receita passa a ser a quantidade do dia.', { k })
      : t('Quantidades ajustadas na mesma proporção para {k} kcal por dia. A receita passa a ser a quantidade do dia.', { k });
  return { kind: 'done', amounts: result, totalGrams: roundedTotal(result), kcal, message };
}

/** The day's portion over the recipe: by the fixed portion, else by the target, else 1. */
export function portionScale(recipe: Recipe, amounts: readonly Amount[], targetKcal: number | null, portionGrams: number | null, meals: number): number {
  const composition = composeAmounts(recipe, amounts);
  if (!(composition.totalGrams > 0)) return 1;
  if (portionGrams !== null && portionGrams > 0) return dailyPortionFixed({ composition, portionGrams, mealsPerDay: meals }).scale;
  if (targetKcal !== null && targetKcal > 0 && composition.energyKcal > 0) return dailyPortionForEnergy({ composition, targetKcal, mealsPerDay: meals }).scale;
  return 1;
}

/** Asked before rounding when the day is more than three times the recipe, or under a third. */
export function roundQuestion(scale: number, targetKcal: number | null, recipeKcal: number): string | null {
  if (scale <= 3 && scale >= 1 / 3) return null;
  return t('A porção do dia é {x} vezes a receita (meta de {m} kcal, receita de {k} kcal), então as quantidades vão mudar muito. Confira se a meta e o peso do paciente estão certos. Arredondar mesmo assim?', {
    x: formatNumber(scale, 1),
    m: formatNumber(targetKcal ?? 0, 0),
    k: formatNumber(recipeKcal, 0),
  });
}

/** Grams as the print shows them: whole from 10 g, tenths from 1 g, hundredths from 0.1 g, else two significant digits. */
export function printedGrams(grams: number): number {
  if (!(grams > 0)) return 0;
  const decimals = grams >= 10 ? 0 : grams >= 1 ? 1 : grams >= 0.1 ? 2 : Math.min(6, 2 - Math.floor(Math.log10(grams)));
  const factor = 10 ** decimals;
  return Math.max(0.000001, Math.round(grams * factor) / factor);
}

/** Arredondar: the recipe becomes the day's portion; the foods marked are rounded as printed. */
export function roundToDay(recipe: Recipe, amounts: readonly Amount[], scale: number, targetKcal: number | null): Outcome {
  const result = amounts.map((a) => ({ ...a, grams: a.rounds ? printedGrams(a.grams * scale) : roundGrams({ grams: a.grams * scale }) }));
  const kcal = composeAmounts(recipe, result).energyKcal;
  const totalGrams = roundedTotal(result);
  let message = t('Quantidades arredondadas: a receita é a porção do dia ({g} g, {k} kcal). É isso que sai na impressão.', {
    g: formatNumber(totalGrams, 0),
    k: formatNumber(kcal, 0),
  });
  if (targetKcal !== null && targetKcal > 0) message += ` ${t('A meta continua {m} kcal.', { m: formatNumber(targetKcal, 0) })}`;
  return { kind: 'done', amounts: result, totalGrams, kcal, message };
}

export interface DayFigures {
  /** The day over the recipe (1 when the day cannot be computed). */
  scale: number;
  gramsPerDay: number;
  gramsPerMeal: number;
  fixed: boolean;
  dayKcal: number;
  /** kcal in 100 g of the recipe. */
  density: number | null;
  waterNeedMl: number | null;
  dayMoistureMl: number | null;
  recipeMoistureMl: number | null;
  offerMl: number | null;
}

export interface DaySettings {
  targetKcal: number | null;
  portionGrams: number | null;
  meals: number;
  weightKg: number | null;
  species: 'cao' | 'gato';
  /** Set: the water follows the diet's calories; else the weight. */
  mlPerKcal: number | null;
  mlPerKg: number | null;
}

/** "Porção, densidade e água": the day's portion, the density and the water to offer. */
export function dayFigures(composition: Composition, settings: DaySettings): DayFigures {
  const fixed = settings.portionGrams !== null && settings.portionGrams > 0;
  const portion =
    composition.totalGrams > 0 && fixed
      ? dailyPortionFixed({ composition, portionGrams: settings.portionGrams!, mealsPerDay: settings.meals })
      : composition.totalGrams > 0 && composition.energyKcal > 0 && settings.targetKcal !== null && settings.targetKcal > 0
        ? dailyPortionForEnergy({ composition, targetKcal: settings.targetKcal, mealsPerDay: settings.meals })
        : null;
  const scale = portion?.scale ?? 1;
  const dayKcal = composition.energyKcal * scale;
  const waterNeedMl =
    settings.mlPerKcal !== null
      ? waterNeedByEnergy({ kcal: dayKcal, species: settings.species, mlPerKcal: settings.mlPerKcal })
      : settings.weightKg !== null
        ? waterNeedByWeight({ weightKg: settings.weightKg, ...(settings.mlPerKg !== null ? { mlPerKg: settings.mlPerKg } : {}) })
        : null;
  const moisture = composition.totals.umidade;
  const dayMoistureMl = moisture === undefined ? null : moisture * scale;
  return {
    scale,
    gramsPerDay: portion?.gramsPerDay ?? composition.totalGrams,
    gramsPerMeal: portion?.gramsPerMeal ?? composition.totalGrams / Math.max(1, settings.meals),
    fixed,
    dayKcal,
    density: composition.totalGrams > 0 ? (composition.energyKcal / composition.totalGrams) * 100 : null,
    waterNeedMl,
    dayMoistureMl,
    recipeMoistureMl: moisture ?? null,
    offerMl: waterToOffer({ needMl: waterNeedMl, moistureGrams: dayMoistureMl }),
  };
}

/** "Receita de 1 kg" / "Outro peso total": every item in the same proportion to the wanted total. */
export function scaleToTotal(recipe: Recipe, amounts: readonly Amount[], wantedGrams: number | null): Outcome {
  if (wantedGrams === null || !(wantedGrams > 0)) return { kind: 'error', message: t('Informe o peso total desejado (g).') };
  const factor = scalingFactors({ composition: composeAmounts(recipe, amounts), wantedGrams }).weight!;
  const result = applyFactor({ items: amounts.map((a) => ({ ...a })), factor });
  const totalGrams = roundedTotal(result);
  return {
    kind: 'done',
    amounts: result,
    totalGrams,
    kcal: composeAmounts(recipe, result).energyKcal,
    message: t('Receita ajustada para {g} g no total, nas mesmas proporções.', { g: formatNumber(totalGrams, 0) }),
  };
}
