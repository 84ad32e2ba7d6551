// Typed wrappers of the engine's nutraceutical catalog operations.
import { callEngine } from './loader';

export interface NutraDoseInput {
  min?: number | null;
  max?: number | null;
  unit: string;
}

/** "2 mg/kg", "1 a 2,5 mg/kg", "até 3 UI/kg" or "sem dose por kg cadastrada". */
export function nutraDoseText(input: NutraDoseInput): string {
  return callEngine<string>('nutraDoseText', input);
}

export interface NutraLinkInput {
  pathology_id: string;
  nutraceutical_id: string;
  /** true = the consultant's choice, false = never principal, null = undecided. */
  featured?: boolean | null;
}

export interface NutraUsageInput {
  nutraceutical_id: string;
  n: number;
}

export interface PrincipalsInput {
  links: NutraLinkInput[];
  usage: NutraUsageInput[];
  /** The nutraceuticals passing the species filter; absent = all. */
  allowedIds?: string[];
}

export interface PrincipalNutraceutical {
  nutraceutical_id: string;
  reason: 'consultor' | 'uso';
  n: number;
  label: string;
}

/** Up to five per pathology: the consultant's choices, then the most prescribed undecided links. */
export function principalNutraceuticals(input: PrincipalsInput): PrincipalNutraceutical[] {
  return callEngine<PrincipalNutraceutical[]>('principalNutraceuticals', input);
}
