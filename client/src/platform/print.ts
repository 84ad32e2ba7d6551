// Printing the current screen in each setting.
import { errorText, invoke } from '../host/bridge';
import { openExternal } from './external';
import { hostedBaseUrl, isWindowsDesktop, platformChannel, type PlatformChannel } from './setting';

export type PrintRoute = 'browser' | 'host' | 'page';

/**
 * Where the print dialog comes from: the system browser at the hosted address (web views that
 * print poorly), the host's own print command on Windows, or the page's own print.
 */
export function printRouteFor(channel: PlatformChannel): PrintRoute {
  switch (channel) {
    case 'mac':
    case 'ios':
    case 'android':
      return 'browser';
    case 'windows':
      return 'host';
    default:
      return 'page';
  }
}

export async function printCurrentScreen(): Promise<void> {
  const route = printRouteFor(platformChannel());
  if (route === 'browser') {
    await openExternal(`${hostedBaseUrl()}/${window.location.hash}`);
    return;
  }
  if (route === 'host') {
    try {
      await invoke('imprimir_sistema');
      return;
    } catch {
      // The host could not print this page: the page's own print still can.
    }
  }
  window.print();
}

/** A host that lacks the PDF command answers one of these; the caller then prints instead. */
export function lacksPdfCommand(error: string): boolean {
  const text = error.toLowerCase();
  return /salvar_pdf[\s\S]*not found/.test(text) || /command [\s\S]* not found/.test(text);
}

/**
 * Saves the current page as a PDF through the Windows host. Answers the saved file's path,
 * "cancelado" when the user cancelled, or null when this setting cannot save (print instead).
 */
export async function savePdf(nome: string): Promise<string | null> {
  if (!isWindowsDesktop()) return null;
  try {
    return String(await invoke<unknown>('salvar_pdf', { nome }));
  } catch (error) {
    if (lacksPdfCommand(errorText(error))) return null;
    throw error;
  }
}
