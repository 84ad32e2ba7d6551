export { loadEngine } from './loader';
export { CalculationInputError, PatientMismatchError, EngineError } from './errors';
export type { Species } from './types';
export * from './catalog';
export * from './energy';
export * from './composition';
