// Calculations of the WebAssembly engine for a screen: the engine loads once for the page, and a
// calculation's failure becomes the message the form shows.
import { useEffect, useState } from 'react';
import { CalculationInputError, PatientMismatchError } from '../../engine/errors';
import { loadEngine } from '../../engine/loader';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';

export type EngineAnswer<Result> = { result: Result; error: null } | { result: null; error: string };

export interface Engine {
  ready: boolean;
  /** Why the engine did not load, as the user reads it. */
  loadError: string | null;
  /**
   * Runs one calculation; null until the engine is ready. With `patientId`, a result that names
   * another patient is refused: it would show one animal's numbers on another's page.
   */
  calculate<Result>(run: () => Result, patientId?: string): EngineAnswer<Result> | null;
}

let loaded = false;

const otherPatient = () => t('Este cálculo recebeu dados de outro paciente. Abra a ficha do paciente de novo.');

function namesOtherPatient(result: unknown, patientId: string): boolean {
  if (typeof result !== 'object' || result === null || !('patientId' in result)) return false;
  return result.patientId !== patientId;
}

function calculate<Result>(run: () => Result, patientId?: string): EngineAnswer<Result> {
  try {
    const result = run();
    if (patientId !== undefined && namesOtherPatient(result, patientId)) return { result: null, error: otherPatient() };
    return { result, error: null };
  } catch (failure) {
    // The engine's input messages are written for the user; anything else is a program error.
    if (failure instanceof CalculationInputError) return { result: null, error: t(failure.message) };
    if (failure instanceof PatientMismatchError) return { result: null, error: otherPatient() };
    throw failure;
  }
}

export function useEngine(): Engine {
  const [ready, setReady] = useState(loaded);
  const [loadError, setLoadError] = useState<string | null>(null);

  useEffect(() => {
    if (ready) return;
    let current = true;
    loadEngine().then(
      () => {
        loaded = true;
        if (current) setReady(true);
      },
      (failure: unknown) => {
        if (current) setLoadError(errorText(failure));
      },
    );
    return () => {
      current = false;
    };
  }, [ready]);

  return { ready, loadError, calculate: (run, patientId) => (ready ? calculate(run, patientId) : null) };
}
