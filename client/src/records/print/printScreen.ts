// What every print screen does around its sheet: name the saved PDF and fetch the clinic head and signature.
import { useEffect } from 'react';
import { useSession } from '../../session/SessionProvider';
import { useAnswer } from '../../ui/hooks/useRows';
import { printParts, type PrintParts } from './printData';

/** Used while the parts load or when they fail: the sheet still prints, without head and signature. */
export const noPrintParts: PrintParts = { clinic: null, logoUrl: null, signer: { signature: null, fullName: null, crmv: null } };

/** A browser's "save as PDF" names the file after the page title; the previous title comes back on leaving. */
export function usePrintFileName(fileName: string): void {
  useEffect(() => {
    const previous = document.title;
    document.title = fileName;
    return () => {
      document.title = previous;
    };
  }, [fileName]);
}

/**
 * The clinic head and the signer's signature. `waiting` holds only for the first load; a failure
 * is not an error here, the parts are decoration.
 */
export function usePrintParts(clinicId: string | null, userId: string | null): { parts: PrintParts; waiting: boolean } {
  const answer = useAnswer(clinicId && userId ? () => printParts(clinicId, userId) : null, [clinicId, userId]);
  return { parts: answer.data ?? noPrintParts, waiting: answer.loading && !answer.data };
}

/** The signed-in member's clinic and user, with the print parts for them. */
export function usePrintSession() {
  const { clinic, session } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const userId = session?.user.id ?? null;
  return { clinic, clinicId, userId, print: usePrintParts(clinicId, userId) };
}

/** The print was opened to send it to the owner at once ("?enviar=1"). */
export function sendRequested(hash: string = typeof window === 'undefined' ? '' : window.location.hash): boolean {
  const query = hash.split('?')[1] ?? '';
  return new URLSearchParams(query).get('enviar') === '1';
}
