import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cacheSize, clearCache, lastPruning, putAnswers, readAnswer, storeAnswer, type CacheEntry } from './cacheStore';

const day = 24 * 60 * 60 * 1000;
const now = Date.parse('2026-12-16T12:00:00Z');
const entry = (user: string, index: number, at = now - 10 * day + index): CacheEntry => ({
  key: `${user}|GET /rest/v1/patients?select=*&n=${index}  `,
  user,
  at,
  status: 200,
  headers: { 'content-type': 'application/json' },
  body: '[]',
});

beforeEach(() => clearCache());
afterEach(() => {
  vi.useRealTimers();
});

describe('response cache', () => {
  it('cuts 6,001 answers to the 4,800 newest five seconds after the last store', async () => {
    await putAnswers(Array.from({ length: 6000 }, (_, index) => entry('u', index)));
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    await storeAnswer(entry('u', 6000));
    await vi.advanceTimersByTimeAsync(4999);
    expect(await cacheSize()).toBe(6001);
    await vi.advanceTimersByTimeAsync(1);
    await lastPruning();
    expect(await cacheSize()).toBe(4800);
    expect(await readAnswer(entry('u', 1200).key, now)).toBeNull();
    expect(await readAnswer(entry('u', 1201).key, now)).not.toBeNull();
  });

  it.each([
    { name: 'a day old', age: 1 * day, kept: true },
    { name: '29 days old', age: 29 * day, kept: true },
    { name: '31 days old', age: 31 * day, kept: false },
  ])('reads an answer $name: $kept', async ({ age, kept }) => {
    const old = entry('u', 0, now - age);
    await putAnswers([old]);
    expect((await readAnswer(old.key, now)) !== null).toBe(kept);
  });

  it('clears one user, or everybody', async () => {
    await putAnswers([entry('a', 0), entry('b', 0)]);
    await clearCache('a');
    expect([await readAnswer(entry('a', 0).key, now), (await readAnswer(entry('b', 0).key, now))?.user]).toEqual([null, 'b']);
    await clearCache();
    expect(await cacheSize()).toBe(0);
  });
});
