import { useEffect, useSyncExternalStore } from 'react';
import { translate as t } from '../i18n';
import { isDesktopHost } from './bridge';
import { checkInterval, createUpdateFlow, texts, type BannerState } from './updateFlow';
import './updateBanner.css';

// The bridge wrappers load on first use so the web version never fetches them.
const check = async () => (await import('./updater')).check();
const relaunch = async () => (await import('./process')).relaunch();

// One update flow per page: the banner moves from the sign-in screen into the clinic area
// without starting a second check or install.
let state: BannerState = { kind: 'idle' };
const listeners = new Set<() => void>();
let flow: ReturnType<typeof createUpdateFlow> | null = null;

function startFlow(): void {
  if (flow) return;
  const started = createUpdateFlow({
    check,
    relaunch,
    now: Date.now,
    onChange: (next) => {
      state = next;
      listeners.forEach((listener) => listener());
    },
  });
  flow = started;
  void started.start();
  const offer = () => void started.offer();
  window.setInterval(offer, checkInterval);
  window.addEventListener('focus', offer);
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function DesktopUpdateBanner() {
  useEffect(startFlow, []);
  const current = useSyncExternalStore(subscribe, () => state);

  if (current.kind === 'idle') return null;
  return (
    <div className={`update-banner update-banner--${current.kind}`} role="status">
      {current.kind === 'available' && (
        <>
          <span>{t(texts.available(current.version))}</span>
          <button type="button" onClick={() => void flow?.install()}>
            {t(texts.button)}
          </button>
        </>
      )}
      {current.kind === 'installing' && <span>{t(texts.installing(current.percent))}</span>}
      {current.kind === 'error' && <span role="alert">{t(current.message)}</span>}
    </div>
  );
}

/** Offers and installs new versions of the desktop program; nothing in the browser. */
export function UpdateBanner() {
  return isDesktopHost() ? <DesktopUpdateBanner /> : null;
}
