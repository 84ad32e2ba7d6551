// Feature flags of the signed-in user: asked once per user and page load, shared by every screen.
import { useEffect, useState } from 'react';
import { rpc } from '../backend/rpc';
import { useSession } from './SessionProvider';

export interface Features {
  reviewer: boolean;
  on: readonly string[];
  testing: readonly string[];
}

export const noFeatures: Features = { reviewer: false, on: [], testing: [] };

const answers = new Map<string, Promise<Features>>();

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];
}

/** A failed or odd answer turns every flag off. */
export function readFeatures(answer: unknown): Features {
  if (typeof answer !== 'object' || answer === null) return noFeatures;
  const record = answer as Record<string, unknown>;
  return { reviewer: record.reviewer === true, on: textList(record.on), testing: textList(record.testing) };
}

function featuresOf(userId: string): Promise<Features> {
  let answer = answers.get(userId);
  if (!answer) {
    answer = Promise.resolve(rpc('my_features')).then(
      ({ data, error }) => (error ? noFeatures : readFeatures(data)),
      () => noFeatures,
    );
    answers.set(userId, answer);
  }
  return answer;
}

export function useFeatures(): Features {
  const { session } = useSession();
  const userId = session?.user.id ?? null;
  const [features, setFeatures] = useState<{ userId: string | null; value: Features }>({ userId: null, value: noFeatures });
  useEffect(() => {
    if (!userId) return;
    let current = true;
    void featuresOf(userId).then((value) => {
      if (current) setFeatures({ userId, value });
    });
    return () => {
      current = false;
    };
  }, [userId]);
  return features.userId === userId ? features.value : noFeatures;
}

export function hasFeature(features: Features, code: string): boolean {
  return features.on.includes(code);
}
