// Typed wrappers of the keyed menu calls: the engine keeps an open menu's composition, applied
// profile and evaluation under a key, so a keystroke of the menu editor sends none of them back.
// Every answer is the one the stateless wrapper gives for the same records.
import type { ComposeInput, Composition, FoodMap, RatioKey } from './composition';
import type { AppliedDiseases } from './diseases';
import {
  type Evaluation,
  type RequirementProfile,
  type RequirementRow,
  requirementProfileFromRows,
  requirementProfileRows,
} from './evaluation';
import { callEngine } from './loader';
import type { ProtocolEvaluation, ProtocolRef } from './protocols';
import type { DailyNutrientTable, SupplementPercentages } from './supplementation';
import type { Species } from './types';

/** Names one open menu in the engine session (the menu's id is a good key). */
export type MenuSessionKey = string;

/** Composes and opens (or refreshes) the menu under the key; a failed compose closes it. */
export function composeKeyed(sessionKey: MenuSessionKey, input: ComposeInput): Composition {
  return callEngine<Composition>('compose', { ...input, sessionKey });
}

/** Applies the diseases and keeps the applied profile for evaluateKeyed. */
export function applyDiseasesKeyed(
  sessionKey: MenuSessionKey,
  input: { patientId: string; species: Species; profile: RequirementProfile; diseaseCodes: string[]; acceptedCodes: string[] },
): AppliedDiseases {
  const result = callEngine<Omit<AppliedDiseases, 'profile'> & {
    profile: { id: string; name: string; per1000kcal: RequirementRow[] };
  }>('applyDiseases', { ...input, profile: requirementProfileRows(input.profile), sessionKey });
  return { ...result, profile: requirementProfileFromRows(result.profile) };
}

/** Evaluates the kept composition against the given profile, or the kept applied profile. */
export function evaluateKeyed(sessionKey: MenuSessionKey, input: { profile?: RequirementProfile } = {}): Evaluation {
  const profile = input.profile ? { profile: requirementProfileRows(input.profile) } : {};
  return callEngine<Evaluation>('evaluate', { ...profile, sessionKey });
}

export function dailyNutrientTableKeyed(
  sessionKey: MenuSessionKey,
  input: { dayKcal: number; percentages?: SupplementPercentages; partialCodes?: string[] },
): DailyNutrientTable {
  return callEngine<DailyNutrientTable>('dailyNutrientTable', { ...input, sessionKey });
}

export function protocolEvaluationKeyed(
  sessionKey: MenuSessionKey,
  input: { protocol: ProtocolRef; partialCodes?: string[] },
): ProtocolEvaluation {
  return callEngine<ProtocolEvaluation>('protocolEvaluation', { ...input, sessionKey });
}

/** Over the kept composition and menu; without foods, the foods kept by storeFoods. */
export function partialDataCodesKeyed(sessionKey: MenuSessionKey, input: { foods?: FoodMap } = {}): string[] {
  return callEngine<string[]>('partialDataCodes', { ...input, sessionKey });
}

export function ratiosKeyed(sessionKey: MenuSessionKey): Partial<Record<RatioKey, number>> {
  return callEngine('ratios', { sessionKey });
}

/** Drops the menu's records (the editor closes it on leaving); false when it was not open. */
export function closeMenu(sessionKey: MenuSessionKey): { closed: boolean } {
  return callEngine('closeMenu', { sessionKey });
}
