// When the neonate card shows: a dog puppy whose age falls in the engine's neonate period or in a
// weaning stage. Both periods are the engine's; this only asks it.
import type { Engine } from '../ui/hooks/useEngine';
import { neonateEnergy, weaningStage, type NeonateEnergy, type PatientInput, type WeaningStage } from '../engine';

export interface NeonateView {
  ageDays: number;
  /** Null once the neonate period is over. */
  energy: NeonateEnergy | null;
  stage: WeaningStage | null;
}

export function neonateView(engine: Engine, snapshot: PatientInput | null): NeonateView | null {
  if (!snapshot || snapshot.species !== 'cao' || snapshot.lifeStage !== 'filhote' || snapshot.ageDays === undefined) return null;
  const energy = engine.calculate(() => neonateEnergy({ patient: snapshot }), snapshot.id)?.result ?? null;
  const stage = engine.calculate(() => weaningStage({ ageDays: snapshot.ageDays! }))?.result ?? null;
  if (!energy && !stage) return null;
  return { ageDays: snapshot.ageDays, energy, stage };
}

/** The stomach note belongs to the first week of life only. */
export const inFirstWeek = (ageDays: number) => ageDays < 7;
