// The owner-app link of a printed prescription: its plan waits up to 3 s for the verification
// code, then 600 ms later the newest live link with an equal plan is reused, or the printed
// sheets (once drawn) are copied without the owner-QR box into a new link. Failures leave no QR.
import { useEffect, useState } from 'react';
import { planCanonicalText, type OwnerPlan } from '../../engine/verification';
import { copySheets } from '../../records/sheetCopy';
import { createLink, tutorAddress } from '../../records/sendToTutor/tutorLinksData';
import { newestRxLink } from '../prescriptionsData';

const codeWaitMs = 3000;
const settleMs = 600;
const drawChecks = 50;
const drawStepMs = 200;
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export const ownerQrClass = 'pd-rxp-owner-qr';

/** True once the code arrived or 3 s passed without it. */
export function usePlanReady(code: string | null): boolean {
  const [waited, setWaited] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setWaited(true), codeWaitMs);
    return () => clearTimeout(timer);
  }, []);
  return code !== null || waited;
}

function drawnSheets(rxId: string): Element[] | null {
  const holder = document.querySelector(`[data-rx="${CSS.escape(rxId)}"]`);
  const sheets = holder ? Array.from(holder.querySelectorAll('.pd-sheet')) : [];
  return sheets.length > 0 && sheets.every((sheet) => (sheet.textContent ?? '').trim().length > 40) ? sheets : null;
}

export interface OwnerLinkInput {
  clinicId: string;
  patientId: string;
  rxId: string;
  userId: string;
  title: string;
  plan: OwnerPlan | null;
}

/** The owner's address for the QR, or null (disabled, not ready, or failed). */
export function useOwnerLink(enabled: boolean, input: OwnerLinkInput): string | null {
  const [address, setAddress] = useState<string | null>(null);
  const { clinicId, patientId, rxId, userId, title, plan } = input;
  const canonical = plan?.canonical ?? null;
  useEffect(() => {
    if (!enabled || !plan || !canonical) return;
    let current = true;
    const build = async () => {
      await sleep(settleMs);
      if (!current) return;
      const newest = await newestRxLink(clinicId, patientId, rxId);
      if (newest && new Date(newest.expires_at).getTime() > Date.now() && planCanonicalText(newest.plan) === canonical) {
        return newest.token;
      }
      let sheets: Element[] | null = null;
      for (let check = 0; check < drawChecks && current && !(sheets = drawnSheets(rxId)); check += 1) await sleep(drawStepMs);
      if (!current || !sheets) return null;
      const holder = document.createElement('div');
      for (const sheet of sheets) holder.appendChild(sheet.cloneNode(true));
      holder.querySelectorAll(`.${ownerQrClass}`).forEach((box) => box.remove());
      const html = await copySheets(holder);
      if (!current || !html) return null;
      return (await createLink({ clinicId, patientId, kind: 'receita', sourceId: rxId, title, html, userId, plan: plan.plan })).token;
    };
    build().then(
      (token) => {
        if (current) setAddress(token ? tutorAddress(token) : null);
      },
      () => {
        if (current) setAddress(null);
      },
    );
    return () => {
      current = false;
    };
    // The plan object follows its canonical text.
  }, [enabled, canonical, clinicId, patientId, rxId, userId, title]);
  return address;
}
