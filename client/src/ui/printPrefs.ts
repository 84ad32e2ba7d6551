// Print preferences shared by the print pages of this computer ("1" = leave the part out).
import { useState } from 'react';
import { readLocal, writeLocal } from '../platform/storage';

export const printWithoutHeaderKey = 'pd-print-sem-cabecalho';
export const printWithoutDateKey = 'pd-print-sem-data';

export function printsPart(key: string): boolean {
  return readLocal(key) !== '1';
}

/** Showing the part removes the key; leaving it out stores "1". */
export function setPrintsPart(key: string, shown: boolean): void {
  writeLocal(key, shown ? null : '1');
}

function usePrintPart(key: string): [boolean, (shown: boolean) => void] {
  const [shown, setShown] = useState(() => printsPart(key));
  return [
    shown,
    (next: boolean) => {
      setPrintsPart(key, next);
      setShown(next);
    },
  ];
}

/** Whether print pages show the clinic header. */
export function usePrintHeader(): [boolean, (shown: boolean) => void] {
  return usePrintPart(printWithoutHeaderKey);
}

/** Whether the menu print pages show the date. */
export function usePrintDate(): [boolean, (shown: boolean) => void] {
  return usePrintPart(printWithoutDateKey);
}
