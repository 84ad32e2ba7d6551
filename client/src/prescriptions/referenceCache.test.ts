import { describe, expect, it } from 'vitest';
import { referenceCache, referenceLifeMs } from './referenceCache';

function setUp() {
  let now = 1_000;
  const calls: string[] = [];
  let failing = false;
  let version = 0;
  const answer = (what: string) => (clinicId: string) => {
    calls.push(`${what}:${clinicId}`);
    return Promise.resolve(failing ? { data: null, error: new Error('offline') } : { data: `${what}-${clinicId}-${version}`, error: null });
  };
  const cache = referenceCache({ catalog: answer('catalog'), pathologies: answer('pathologies') }, () => now);
  return {
    cache, calls,
    later: (ms: number) => (now += ms),
    fail: (on: boolean) => (failing = on),
    bump: () => (version += 1),
  };
}

describe('the editor reference cache', () => {
  it('first opening reads both and shows nothing early; a second opening shows the kept pair, then the refreshed one', async () => {
    const { cache, calls, bump } = setUp();
    const early: unknown[] = [];
    expect((await cache.reference('c1', (kept) => early.push(kept))).data).toEqual({ catalog: 'catalog-c1-0', pathologies: 'pathologies-c1-0' });
    expect(early).toEqual([]);
    bump();
    const second = await cache.reference('c1', (kept) => early.push(kept));
    expect(early).toEqual([{ catalog: 'catalog-c1-0', pathologies: 'pathologies-c1-0' }]);
    expect(second.data).toEqual({ catalog: 'catalog-c1-1', pathologies: 'pathologies-c1-1' });
    expect(calls).toEqual(['catalog:c1', 'pathologies:c1', 'catalog:c1', 'pathologies:c1']);
  });

  it('keeps each clinic apart and forgets after 5 minutes', async () => {
    const { cache, later } = setUp();
    await cache.reference('c1');
    const early: unknown[] = [];
    await cache.reference('c2', (kept) => early.push(kept));
    expect(early).toEqual([]);
    later(referenceLifeMs);
    await cache.reference('c1', (kept) => early.push(kept));
    expect(early).toEqual([]);
  });

  it('a failed refresh keeps what was shown; a failed first read is an error', async () => {
    const { cache, fail } = setUp();
    await cache.reference('c1');
    fail(true);
    expect((await cache.reference('c1')).data).toEqual({ catalog: 'catalog-c1-0', pathologies: 'pathologies-c1-0' });
    const first = await cache.reference('c9');
    expect(first.data).toBeNull();
    expect(String(first.error)).toMatch(/offline/);
  });
});
