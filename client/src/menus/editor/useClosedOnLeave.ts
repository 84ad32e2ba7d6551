// Leaving the editor drops the menu's records from the engine session, so menus opened one
// after another do not pile up in it.
import { useEffect } from 'react';
import { closeMenu, type MenuSessionKey } from '../../engine';
import type { Engine } from '../../ui/hooks/useEngine';

export function useClosedOnLeave(engine: Pick<Engine, 'ready' | 'calculate'>, sessionKey: MenuSessionKey, close: (key: MenuSessionKey) => unknown = closeMenu): void {
  const { ready } = engine;
  useEffect(() => {
    if (!ready) return;
    return () => {
      engine.calculate(() => close(sessionKey));
    };
    // The engine object is new on every render; only readiness and the key matter here.
  }, [ready, sessionKey]);
}
