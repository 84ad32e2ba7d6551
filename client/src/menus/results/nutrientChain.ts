// The engine chain behind "Nutrientes da dieta": the profile adjusted by the patient's diseases and
// the accepted guideline targets, the evaluation, the daily table at the day's kcal, the protein
// check, the ideal-proportion amino acids and the Ca:P check. The menu editor runs it on the menu
// it composed under its session key (the engine keeps the composition and the applied profile, so
// a keystroke sends neither back); the plan screen on the plan's day composed as one recipe.
import {
  applyDiseases,
  applyDiseasesKeyed,
  dailyNutrientTableKeyed,
  evaluateKeyed,
  partialDataCodesKeyed,
  calciumPhosphorusCheck,
  dailyNutrientTable,
  energyDistribution,
  evaluate,
  idealAminoAcids,
  partialDataCodes,
  proteinMinimum,
  ratioTargets,
  type Composition,
  type FoodMap,
  type RequirementProfile,
  type Species,
} from '../../engine';
import type { Engine } from '../../ui/hooks/useEngine';
import { parsePcts, type StoredPcts } from './supplementPcts';

export interface NutrientChainInput {
  patient: { id: string; species: Species; life_stage: string };
  /** The menu (or plan) the recipe belongs to, for the partial-data marks. */
  recipeId: string;
  profile: RequirementProfile;
  diseases: string[];
  accepted: string[];
  composition: Composition;
  dayKcal: number;
  foods: FoodMap;
  items: { foodId: string; grams: number }[];
  pcts: StoredPcts | null;
  /** The key the composition was composed under (composeKeyed); absent for a stateless run. */
  sessionKey?: string;
}

/** The part that does not depend on the typed percentages: kept while only those change. */
export function nutrientBase(engine: Engine, input: Omit<NutrientChainInput, 'pcts' | 'dayKcal'>) {
  const { patient, profile, diseases, accepted, composition, foods, items } = input;
  const species = patient.species;
  const key = input.sessionKey;
  const diseaseInput = { patientId: patient.id, species, profile, diseaseCodes: diseases, acceptedCodes: accepted };
  const applied = diseases.length > 0 ? engine.calculate(() => (key ? applyDiseasesKeyed(key, diseaseInput) : applyDiseases(diseaseInput)), patient.id) : null;
  if (applied?.error) return { error: applied.error };
  const changes = applied?.result?.changes ?? [];
  const conflicts = applied?.result?.conflicts ?? [];
  const used = applied?.result?.profile ?? profile;
  // Keyed, the evaluation reads the kept applied profile when the diseases changed it.
  const evaluation = engine.calculate(() => (key ? evaluateKeyed(key, applied?.result ? {} : { profile }) : evaluate({ composition, profile: used })), patient.id);
  if (!evaluation?.result) return { error: evaluation?.error ?? null };
  const partial = engine.calculate(() => (key ? partialDataCodesKeyed(key, { foods }) : partialDataCodes({ composition, menu: { id: input.recipeId, patientId: patient.id, items }, foods })))?.result ?? [];
  const proteinPercent = engine.calculate(() => energyDistribution({ composition }))?.result?.percent.proteina ?? null;
  const proteinCheck = proteinPercent !== null ? engine.calculate(() => proteinMinimum({ species, proteinPercent }))?.result ?? null : null;
  const protein = proteinCheck && proteinPercent !== null ? { ...proteinCheck, percent: proteinPercent } : null;
  const caTarget = engine.calculate(() => ratioTargets({ species, lifeStage: patient.life_stage }))?.result?.calcio_fosforo;
  return { evaluation: evaluation.result, partial, protein, changes, conflicts, caTarget };
}

export type NutrientBase = Exclude<ReturnType<typeof nutrientBase>, { error: unknown }>;

/** The daily table with the typed percentages, on a base from nutrientBase. */
export function nutrientTable(engine: Engine, input: NutrientChainInput, base: NutrientBase) {
  const { patient, composition, dayKcal, pcts } = input;
  const species = patient.species;
  const key = input.sessionKey;
  const { evaluation, partial, protein, changes, conflicts, caTarget } = base;
  const parsed = parsePcts(pcts);
  const tableInput = { dayKcal, percentages: parsed.percentages, partialCodes: partial };
  const table = engine.calculate(() => (key ? dailyNutrientTableKeyed(key, tableInput) : dailyNutrientTable({ evaluation, composition, ...tableInput })), patient.id);
  if (!table?.result) return { error: table?.error ?? null };
  const proteinLow = protein?.low ?? false;
  const aminoRows = table.result.rows.filter((row) => row.group === 'aminoacidos');
  const amounts: Record<string, number> = {};
  const targets: Record<string, number> = {};
  for (const row of aminoRows) {
    if (row.menuPerDay !== null) amounts[row.code] = row.menuPerDay;
    if (row.minPerDay !== null) targets[row.code] = row.minPerDay;
  }
  const amino = aminoRows.length > 0 ? engine.calculate(() => idealAminoAcids({ species, amounts, targets }))?.result ?? null : null;
  const perDay = (code: string) => table.result.rows.find((row) => row.code === code)?.menuPerDay ?? null;
  const caP = engine.calculate(() => calciumPhosphorusCheck({ calcium: perDay('calcio'), phosphorus: perDay('fosforo'), ...(caTarget ? { target: caTarget } : {}) }))?.result ?? null;
  return { evaluation, rows: table.result.rows, outOfRange: parsed.outOfRange, proteinLow, protein, amino, changes, conflicts, caP };
}

export function nutrientChain(engine: Engine, input: NutrientChainInput) {
  const base = nutrientBase(engine, input);
  return 'error' in base ? { error: base.error } : nutrientTable(engine, input, base);
}
