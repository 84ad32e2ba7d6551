// What runs once when the page starts, before the first screen is drawn.
import { blockBackspaceNavigation, moveToNextFieldOnEnter } from './keyboard';
import { mobilePlatformName, mobilePlugin, mobileShell } from './mobileShell';
import { applyPrintStyling } from './printStyling';
import { applyTextSize, storedTextSize } from './textSize';
import './platform.css';

let installed = false;

function installMobileShell(): void {
  if (!mobileShell()) return;
  document.documentElement.classList.add('app-celular', `app-${mobilePlatformName() ?? 'celular'}`);
  const app = mobilePlugin('App');
  // The phone's back button walks back through the screens, then leaves the app.
  app?.addListener?.('backButton', (event: unknown) => {
    const canGoBack = (event as { canGoBack?: boolean } | undefined)?.canGoBack ?? window.history.length > 1;
    if (canGoBack) window.history.back();
    else app.exitApp?.();
  });
}

export interface StartupOptions {
  /** Installs the global error reporting; runs after the keyboard guards. */
  reportErrors?: () => void;
}

/** Mobile shell marks, keyboard guards, error reporting, text size and print styling, in this order. */
export function installStartup(options: StartupOptions = {}): void {
  if (installed || typeof document === 'undefined') return;
  installed = true;
  installMobileShell();
  document.addEventListener('keydown', blockBackspaceNavigation);
  document.addEventListener('keydown', moveToNextFieldOnEnter);
  options.reportErrors?.();
  applyTextSize(storedTextSize());
  applyPrintStyling(navigator.userAgent);
}
