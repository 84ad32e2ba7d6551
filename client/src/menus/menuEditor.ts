// The editor's choices that are not calculations: which energy mode a stored menu opens in,
// how the recipe's calories read against the target, when Easy asks first, and the save state.
import { translate as t } from '../i18n';
import { formatNumber, parseDecimal } from '../ui/format';

export type EnergyMode = 'situacao' | 'legado' | 'ner' | 'manual';

/** Below this a stored factor is a multiple of the resting energy; from it, a legacy factor. */
export const legacyFactorFloor = 20;

export interface StoredEnergy {
  energyFactor: number | null;
  targetKcal: number | null;
  /** The situation formula applies to the patient (its result is not a legacy factor). */
  situationApplies: boolean;
}

export function energyModeAtOpening({ energyFactor, targetKcal, situationApplies }: StoredEnergy): EnergyMode {
  if (energyFactor === null) return targetKcal !== null ? 'manual' : 'legado';
  if (energyFactor >= legacyFactorFloor) return 'legado';
  return situationApplies ? 'situacao' : 'ner';
}

/** The factor text a mode switch leaves: legado takes the default factor, ner takes "1,6". */
export function factorAfterSwitch(mode: EnergyMode, factor: number | null, defaultFactor: number | null): number | null {
  if (mode === 'legado' && (factor === null || factor < legacyFactorFloor)) return defaultFactor;
  if (mode === 'ner' && (factor === null || factor >= legacyFactorFloor)) return 1.6;
  return factor;
}

/** "kcal · igual à meta ✓" within max(1 kcal, 1 % of the target). */
export function targetStatus(kcal: number, target: number | null): string {
  if (target === null || !(target > 0)) return t('kcal');
  const difference = kcal - target;
  if (Math.abs(difference) <= Math.max(1, target * 0.01)) return t('kcal · igual à meta ✓');
  const values = { d: formatNumber(Math.abs(difference), 0), p: formatNumber((Math.abs(difference) / target) * 100, 0) };
  return difference < 0 ? t('kcal · {d} abaixo da meta ({p}%)', values) : t('kcal · {d} acima da meta ({p}%)', values);
}

/** The grams shared by three or more items (within 0.01 g), or null: then Easy asks first. */
export function sharedGrams(grams: readonly number[]): number | null {
  const counted = grams.filter((g) => g > 0);
  for (const g of counted) {
    if (counted.filter((other) => Math.abs(other - g) <= 0.01).length >= 3) return g;
  }
  return null;
}

export type SaveState = { kind: 'dirty' } | { kind: 'saved'; at: Date } | { kind: 'clean' } | { kind: 'failed'; message: string };

export function saveStateText(state: SaveState): string {
  if (state.kind === 'dirty') return t('Alterações não salvas');
  if (state.kind === 'failed') return state.message;
  if (state.kind === 'saved') {
    const h = `${String(state.at.getHours()).padStart(2, '0')}:${String(state.at.getMinutes()).padStart(2, '0')}`;
    return t('Salvo às {h}', { h });
  }
  return t('Salvo');
}

export interface ProfileOption {
  id: string;
  name: string;
  life_stage: string;
}

/** Pregnant and nursing patients take the gestation profiles; the others their life stage. */
export function profileStage(patient: { life_stage: string; condition: string | null }): string {
  return patient.condition === 'gestante' || patient.condition === 'lactante' ? 'gestacao_lactacao' : patient.life_stage;
}

/** The profiles offered: those of the patient's stage, else every profile of the species. */
export function profileChoices<P extends ProfileOption>(profiles: readonly P[], stage: string): P[] {
  const ofStage = profiles.filter((profile) => profile.life_stage === stage);
  return ofStage.length > 0 ? ofStage : [...profiles];
}

/**
 * A menu keeps the profile it was saved with. Without one (or with one no longer offered) it
 * takes the clinic's standard table for the stage, else the first offered by name; `changed`
 * says the menu must then be saved again.
 */
export function chooseProfile(profiles: readonly ProfileOption[], stage: string, stored: string | null, standard: string | null): { id: string | null; changed: boolean } {
  if (stored && profiles.some((profile) => profile.id === stored)) return { id: stored, changed: false };
  const offered = profileChoices(profiles, stage);
  const preferred = standard ? offered.find((profile) => profile.name.startsWith(`${standard} · `)) : undefined;
  const id = (preferred ?? offered[0])?.id ?? null;
  return { id, changed: id !== stored };
}

/**
 * What stops a save, in order: the first item whose grams are empty, do not parse or are
 * negative, then an empty name; null when the menu may be saved.
 */
export function saveRefusal(items: readonly { name: string; gramsText: string }[], menuName: string): string | null {
  for (const item of items) {
    const text = item.gramsText.trim();
    if (text === '') return t('Falta a quantidade de "{n}" (o campo está vazio). Digite os gramas ou remova o alimento no ×.', { n: item.name });
    const grams = parseDecimal(text);
    if (grams === null || grams < 0) return t('Quantidade inválida em "{n}": "{v}". Use só números, ex.: 2 ou 2,5.', { n: item.name, v: text });
  }
  if (menuName.trim() === '') return t('Dê um nome ao cardápio.');
  return null;
}

/** Whether the nutrient table gets the obesity reference column: a dog on a legacy factor the
 *  engine calls an obesity factor, or a cat whose situation formula is the feline obesity one. */
export function wantsObesityReference(facts: { species: string; mode: EnergyMode; factor: number | null; situationSource: string | null; isObesityFactor(factor: number): boolean }): boolean {
  if (facts.species === 'cao') return facts.mode === 'legado' && facts.factor !== null && facts.isObesityFactor(facts.factor);
  if (facts.species === 'gato') return facts.mode === 'situacao' && (facts.situationSource ?? '').startsWith('Gato obeso');
  return false;
}
