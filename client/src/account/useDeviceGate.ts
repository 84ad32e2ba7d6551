// Whether this computer is confirmed: checked at once, every 60 s, on focus and when the page
// becomes visible. The screen comes back as soon as the server stops confirming it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { readLocal, writeLocal } from '../platform/storage';
import { deviceCheck } from './accountData';
import { nextDeviceState, type DeviceState } from './deviceConfirmation';
import { deviceConfirmedKey, thisDeviceId } from './deviceId';

export interface DeviceGate {
  state: DeviceState;
  /** The confirmation screen succeeded. */
  confirmed: () => void;
}

// A computer confirmed before opens at once (also offline); the check that follows still
// brings the screen back when the server no longer confirms it.
const startState = (): DeviceState => (readLocal(deviceConfirmedKey) === thisDeviceId() ? 'confirmed' : 'checking');

export function useDeviceGate(userId: string | null): DeviceGate {
  const [state, setState] = useState<DeviceState>(startState);
  const user = useRef(userId);

  const settle = useCallback((next: DeviceState) => {
    setState(next);
    if (next === 'confirmed') writeLocal(deviceConfirmedKey, thisDeviceId());
  }, []);

  useEffect(() => {
    user.current = userId;
    setState(startState());
    if (!userId) return;
    let current = true;
    const check = () => {
      deviceCheck(thisDeviceId()).then(
        (answer) => {
          if (!current || user.current !== userId) return;
          const next = nextDeviceState('checking', { answer });
          writeLocal(deviceConfirmedKey, next === 'confirmed' ? thisDeviceId() : null);
          setState(next);
        },
        () => {
          if (current && user.current === userId) setState((previous) => nextDeviceState(previous, { failed: true }));
        },
      );
    };
    const onVisible = () => {
      if (document.visibilityState === 'visible') check();
    };
    check();
    const timer = window.setInterval(check, 60_000);
    window.addEventListener('focus', check);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      current = false;
      window.clearInterval(timer);
      window.removeEventListener('focus', check);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [userId]);

  return { state, confirmed: useCallback(() => settle('confirmed'), [settle]) };
}
