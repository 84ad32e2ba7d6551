import { useEffect, useRef, useState } from 'react';
import { isDesktopHost } from './bridge';
import { checkInterval, createUpdateFlow, texts, type BannerState } from './updateFlow';
import './updateBanner.css';

// The bridge wrappers load on first use so the web version never fetches them.
const check = async () => (await import('./updater')).check();
const relaunch = async () => (await import('./process')).relaunch();

function DesktopUpdateBanner() {
  const [state, setState] = useState<BannerState>({ kind: 'idle' });
  const flow = useRef<ReturnType<typeof createUpdateFlow> | null>(null);

  useEffect(() => {
    const current = createUpdateFlow({ check, relaunch, now: Date.now, onChange: setState });
    flow.current = current;
    void current.start();
    const offer = () => void current.offer();
    const timer = window.setInterval(offer, checkInterval);
    window.addEventListener('focus', offer);
    return () => {
      current.stop();
      window.clearInterval(timer);
      window.removeEventListener('focus', offer);
    };
  }, []);

  if (state.kind === 'idle') return null;
  return (
    <div className={`update-banner update-banner--${state.kind}`} role="status">
      {state.kind === 'available' && (
        <>
          <span>{texts.available(state.version)}</span>
          <button type="button" onClick={() => void flow.current?.install()}>
            {texts.button}
          </button>
        </>
      )}
      {state.kind === 'installing' && <span>{texts.installing(state.percent)}</span>}
      {state.kind === 'error' && <span role="alert">{state.message}</span>}
    </div>
  );
}

/** Offers and installs new versions of the desktop program; nothing in the browser. */
export function UpdateBanner() {
  return isDesktopHost() ? <DesktopUpdateBanner /> : null;
}
