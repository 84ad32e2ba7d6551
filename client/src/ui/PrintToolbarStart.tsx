// The start of the print toolbar: the way back to the screen, or, in a browser tab opened
// only for printing, the note saying the program is still open.
import { translate } from '../i18n';
import { isAppShell } from '../platform/setting';
import './print.css';

export interface PrintPageFacts {
  appShell: boolean;
  hostname: string;
  /** Entries in this tab's history: 1 for a tab opened straight on the print page. */
  historyLength: number;
}

export function isLocalHostName(hostname: string): boolean {
  const name = hostname.toLowerCase();
  return name === 'localhost' || name === '127.0.0.1' || name.endsWith('.localhost');
}

/**
 * The back link shows wherever the user came to the print page from a screen of the program;
 * only a tab that the print button opened in the system browser gets the closing note.
 */
export function showsBackLink(page: PrintPageFacts): boolean {
  return page.appShell || isLocalHostName(page.hostname) || page.historyLength > 1;
}

export interface PrintToolbarStartProps {
  /** Route path of the back link, e.g. "/pacientes/…/cardapios/…". */
  backTo: string;
  backLabel: string;
}

export function PrintToolbarStart({ backTo, backLabel }: PrintToolbarStartProps) {
  const back = showsBackLink({ appShell: isAppShell(), hostname: window.location.hostname, historyLength: window.history.length });
  if (back) return <a href={`#${backTo}`}>← {translate(backLabel)}</a>;
  return (
    <p className="pd-print-note">
      {translate(
        'Esta página abriu no navegador só para imprimir. Depois de imprimir, feche esta aba: o Pradelo continua aberto no programa, no mesmo lugar.',
      )}
    </p>
  );
}
