/** Bad input to a calculation; the message is the Portuguese text the user reads. */
export class CalculationInputError extends Error {
  override name = 'CalculationInputError';
}

/** Data of two different patients met in one calculation. */
export class PatientMismatchError extends Error {
  override name = 'PatientMismatchError';
}

/** Any other failure the engine reports (malformed input, unknown operation). */
export class EngineError extends Error {
  override name = 'EngineError';
}

export interface EngineErrorPayload {
  type: string;
  message: string;
}

export function errorFromPayload(payload: EngineErrorPayload): Error {
  switch (payload.type) {
    case 'CalculationInputError':
      return new CalculationInputError(payload.message);
    case 'PatientMismatchError':
      return new PatientMismatchError(payload.message);
    default:
      return new EngineError(payload.message);
  }
}
