import { callEngine } from './loader';

export interface RestingEnergyInput {
  weightKg: number;
}

/** Resting energy requirement in kcal per day (70 × weight^0,75). */
export function restingEnergy(input: RestingEnergyInput): number {
  return callEngine<number>('restingEnergy', input);
}
