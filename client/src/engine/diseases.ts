// Typed wrappers of the engine's diseases operations.
import type { MacroCode, PercentRange } from './composition';
import {
  requirementProfileFromRows,
  requirementProfileRows,
  type NutrientBound,
  type RequirementProfile,
  type RequirementRow,
} from './evaluation';
import { callEngine } from './loader';
import type { Species } from './types';

export interface DiseaseTarget extends NutrientBound {
  note: string;
}

export type MacroDistribution = Record<MacroCode, PercentRange>;

export interface DiseaseProfile {
  code: string;
  species: Species;
  group: string;
  name: string;
  short: string;
  /** Nutrient code → target per 1000 kcal, in the profile's order. */
  targets: Record<string, DiseaseTarget>;
  /** Absent for registry-only conditions. */
  distribution?: MacroDistribution;
  registryOnly: boolean;
  validated: false;
  source: string;
  /** Registry-only conditions only. */
  note?: string;
}

type EngineDiseaseProfile = Omit<DiseaseProfile, 'targets'> & { targets: (DiseaseTarget & { code: string })[] };

function fromEngine(profile: EngineDiseaseProfile): DiseaseProfile {
  const targets: Record<string, DiseaseTarget> = {};
  for (const { code, ...target } of profile.targets) targets[code] = target;
  return { ...profile, targets };
}

/** The profiles of a species (all of them without one), in list order. */
export function diseaseProfiles(input: { species?: Species }): DiseaseProfile[] {
  return callEngine<EngineDiseaseProfile[]>('diseaseProfiles', input).map(fromEngine);
}

export function diseaseProfile(input: { code: string }): DiseaseProfile | null {
  const profile = callEngine<EngineDiseaseProfile | null>('diseaseProfile', input);
  return profile ? fromEngine(profile) : null;
}

export interface DiseaseChange {
  code: string;
  from: NutrientBound;
  to: NutrientBound;
  by: string[];
  notes: string[];
  applied: boolean;
}

export interface AppliedDiseases {
  patientId: string;
  profile: RequirementProfile;
  changes: DiseaseChange[];
  conflicts: string[];
  unknown: string[];
}

export function applyDiseases(input: {
  patientId: string;
  species: Species;
  profile: RequirementProfile;
  diseaseCodes: string[];
  acceptedCodes: string[];
}): AppliedDiseases {
  const result = callEngine<Omit<AppliedDiseases, 'profile'> & {
    profile: { id: string; name: string; per1000kcal: RequirementRow[] };
  }>('applyDiseases', { ...input, profile: requirementProfileRows(input.profile) });
  return { ...result, profile: requirementProfileFromRows(result.profile) };
}

export function isOptimizedTarget(input: { value: number; change: Pick<DiseaseChange, 'from' | 'to'> }): boolean {
  return callEngine<boolean>('isOptimizedTarget', input);
}

export function distributionSuggestion(input: { species: Species; diseaseCodes: string[] }): MacroDistribution | null {
  return callEngine<MacroDistribution | null>('distributionSuggestion', input);
}
