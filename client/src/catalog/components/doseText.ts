// The dose text of a row, from the engine (the same words on every screen and in the prescription).
import { useCallback } from 'react';
import { nutraDoseText } from '../../engine';
import { useEngine } from '../../ui/hooks/useEngine';

export function useDoseText(): (min: number | null, max: number | null, unit: string) => string {
  const engine = useEngine();
  return useCallback(
    (min, max, unit) => engine.calculate(() => nutraDoseText({ min, max, unit }))?.result ?? '',
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [engine.ready],
  );
}
