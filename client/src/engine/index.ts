export { loadEngine } from './loader';
export { CalculationInputError, PatientMismatchError, EngineError } from './errors';
export * from './energy';
