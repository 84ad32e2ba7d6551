import { describe, expect, it } from 'vitest';
import { startBlankScreenWatch, type WatchClock } from './blankScreenWatch';

/**
 * One letter per second: e empty, f filled (text or loading), h page hidden, n no main area,
 * r empty on a new route.
 */
function watch(looks: string) {
  let now = 0;
  const timer: { tick?: () => void } = {};
  let stopped = false;
  const clock: WatchClock = {
    now: () => now,
    every: (_ms, onTick) => {
      timer.tick = onTick;
      return () => {
        stopped = true;
      };
    },
  };
  let index = 0;
  let routeNumber = 1;
  const current = () => looks[index] ?? 'e';
  const main = {} as HTMLElement;
  const reports: Array<{ error: unknown; extra?: Record<string, unknown> }> = [];
  const stop = startBlankScreenWatch(
    () => (current() === 'n' ? null : main),
    () => `/pacientes/5f1c2b3a-9d4e-4f6a-8b7c-1d2e3f4a5b6c/r${routeNumber}`,
    {
      clock,
      isHidden: () => current() === 'h',
      look: () => ({ filled: current() === 'f', details: { children: 0, html: 0 } }),
      report: (_kind, error, extra) => reports.push({ error, extra }),
    },
  );
  for (index = 0; index < looks.length; index += 1) {
    now += 1000;
    if (current() === 'r') routeNumber += 1;
    timer.tick?.();
  }
  stop();
  return { reports, stopped };
}

describe('blank-screen watch', () => {
  const cases = [
    { looks: 'eeeee', reports: 0 },
    { looks: 'eeeeee', reports: 1 },
    { looks: 'eeeeeeeeeeee', reports: 1 },
    { looks: 'eefeeeee', reports: 0 },
    { looks: 'eefeeeeee', reports: 1 },
    { looks: 'eeerreeee', reports: 0 },
    { looks: 'eeereeeeee', reports: 1 },
    { looks: 'eeeheeeee', reports: 0 },
    { looks: 'eeeneeeee', reports: 0 },
    { looks: 'nnnnnnnnn', reports: 0 },
    { looks: 'hhhhhhhhh', reports: 0 },
    { looks: 'eeeeeefeeeeee', reports: 2 },
  ];

  it.each(cases)('$looks → $reports', ({ looks, reports }) => {
    expect(watch(looks).reports).toHaveLength(reports);
  });

  it('reports the route with ids hidden and the area details', () => {
    const { reports, stopped } = watch('eeeeee');
    expect(reports).toEqual([{ error: 'Tela vazia em /pacientes/:id/r1', extra: { children: 0, html: 0 } }]);
    expect(stopped).toBe(true);
  });
});
