// The component that draws each route. Screens load with their route, so the first page stays
// small; routes whose screen is not built yet show the placeholder.
import type { ComponentType } from 'react';
import type { RouteMatch } from './routes';

export interface ScreenProps {
  params: Record<string, string>;
}

/** Built screens by route pattern (lazy components); filled as the screens arrive. */
export const builtScreens: Partial<Record<string, ComponentType<ScreenProps>>> = {};

export function screenFor(match: RouteMatch): ComponentType<ScreenProps> | null {
  return builtScreens[match.entry.pattern] ?? null;
}
