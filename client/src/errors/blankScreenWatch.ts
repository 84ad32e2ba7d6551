// Notices a screen that stays empty (a failure that drew nothing) and reports it once.
import { redactPath, reportClientError, type Reporter } from './report';

/** What one look at the main area found. */
export interface MainLook {
  /** Visible text of 3 characters or more, or a visible loading indicator. */
  filled: boolean;
  details: Record<string, number>;
}

export interface WatchClock {
  now(): number;
  /** Calls `tick` every `ms` milliseconds until the returned function is called. */
  every(ms: number, tick: () => void): () => void;
}

export interface BlankScreenOptions {
  clock?: WatchClock;
  look?: (main: HTMLElement) => MainLook;
  isHidden?: () => boolean;
  report?: Reporter;
}

const tickMs = 1000;
const emptyLimitMs = 4000;
const loadingSelector = '[aria-busy="true"], [role="progressbar"], .loading, [data-loading]';

const browserClock: WatchClock = {
  now: () => Date.now(),
  every: (ms, tick) => {
    const id = setInterval(tick, ms);
    return () => clearInterval(id);
  },
};

function isVisible(element: Element): boolean {
  return element.getClientRects().length > 0;
}

function heapInUse(): number | undefined {
  // Only Chromium engines tell this.
  const memory = (performance as Performance & { memory?: { usedJSHeapSize?: number } }).memory;
  return memory?.usedJSHeapSize;
}

export function lookAtMain(main: HTMLElement): MainLook {
  const text = (main.innerText ?? main.textContent ?? '').trim();
  const loading = Array.from(main.querySelectorAll(loadingSelector)).some(isVisible);
  const box = main.getBoundingClientRect();
  const details: Record<string, number> = {
    children: main.childElementCount,
    html: main.innerHTML.length,
    mainW: Math.round(box.width),
    mainH: Math.round(box.height),
    scrollY: Math.round(window.scrollY),
  };
  const mem = heapInUse();
  if (mem !== undefined) details.mem = mem;
  return { filled: text.length >= 3 || loading, details };
}

/** Starts looking once a second; returns the function that stops it. */
export function startBlankScreenWatch(
  getMain: () => HTMLElement | null,
  getRoute: () => string,
  options: BlankScreenOptions = {},
): () => void {
  const clock = options.clock ?? browserClock;
  const look = options.look ?? lookAtMain;
  const isHidden = options.isHidden ?? (() => typeof document !== 'undefined' && document.hidden);
  const report = options.report ?? reportClientError;

  let lastRoute: string | null = null;
  let emptySince: number | null = null;
  let reported = false;
  const reset = () => {
    emptySince = null;
    reported = false;
  };

  const tick = () => {
    try {
      const route = getRoute();
      const routeChanged = lastRoute !== null && route !== lastRoute;
      lastRoute = route;
      const main = getMain();
      if (!main || isHidden() || routeChanged) return reset();
      const sight = look(main);
      if (sight.filled) return reset();
      const now = clock.now();
      if (emptySince === null) emptySince = now;
      if (reported || now - emptySince <= emptyLimitMs) return;
      reported = true;
      report('tela_vazia', `Tela vazia em ${redactPath(route)}`, sight.details);
    } catch {
      // The watch must never become the failure it looks for.
    }
  };
  return clock.every(tickMs, tick);
}
