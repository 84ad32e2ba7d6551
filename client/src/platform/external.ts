// Opens an address outside the client: the system's handler, the mobile in-app browser,
// or a new browser tab without access back to this page.
import { invoke, isDesktopHost } from '../host/bridge';
import { mobilePlugin } from './mobileShell';
import { isMobileShell } from './setting';

/** Errors (a refused scheme, a missing handler) reach the caller, which shows them. */
export async function openExternal(url: string): Promise<void> {
  if (isDesktopHost()) {
    await invoke('plugin:opener|open_url', { url });
    return;
  }
  const open = isMobileShell() ? mobilePlugin('Browser')?.open : undefined;
  if (open) {
    await open({ url });
    return;
  }
  window.open(url, '_blank', 'noopener');
}
