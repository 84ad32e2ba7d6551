// How many follow-up contacts are due, for the badge of the agenda entry.
import { useEffect, useState } from 'react';
import { rpc } from '../backend/rpc';

export function useFollowupCount(clinicId: string | null, onFollowups: boolean): number | null {
  const [count, setCount] = useState<{ clinicId: string; value: number } | null>(null);
  useEffect(() => {
    if (!clinicId) return;
    let current = true;
    Promise.resolve(rpc('clinic_followups', { p_clinic: clinicId, p_days: 180 })).then(
      ({ data, error }) => {
        if (current) setCount(!error && Array.isArray(data) ? { clinicId, value: data.length } : null);
      },
      () => {
        if (current) setCount(null);
      },
    );
    return () => {
      current = false;
    };
    // Entering or leaving the follow-up list is when the user may have dealt with some.
  }, [clinicId, onFollowups]);
  return count && count.clinicId === clinicId ? count.value : null;
}
