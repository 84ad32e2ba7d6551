// Whether the signed-in user accepted the current terms: looked up once per page load and user.
// A failing lookup lets the user in (the acceptance is asked again on the next load).
import { useCallback, useEffect, useState } from 'react';
import { acceptedCurrentTerms } from './accountData';

export type TermsState = 'looking' | 'accepted' | 'needed';

const known = new Map<string, TermsState>();

export interface TermsGate {
  state: TermsState;
  accepted: () => void;
}

export function useTermsGate(userId: string | null): TermsGate {
  const [state, setState] = useState<TermsState>(() => (userId && known.get(userId)) || 'looking');

  useEffect(() => {
    if (!userId) return;
    const cached = known.get(userId);
    if (cached) return setState(cached);
    setState('looking');
    let current = true;
    acceptedCurrentTerms(userId).then(
      (accepted) => {
        const next: TermsState = accepted ? 'accepted' : 'needed';
        known.set(userId, next);
        if (current) setState(next);
      },
      () => {
        if (current) setState('accepted');
      },
    );
    return () => {
      current = false;
    };
  }, [userId]);

  const accepted = useCallback(() => {
    if (userId) known.set(userId, 'accepted');
    setState('accepted');
  }, [userId]);

  return { state, accepted };
}
