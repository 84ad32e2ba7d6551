// @vitest-environment happy-dom
import 'fake-indexeddb/auto';
import { describe, expect, it } from 'vitest';
import { clearCacheOf, pendingChangesOf } from '../session/signOutHooks';
import { bannerSlots } from '../shell/bannerSlots';
import { installOffline } from './install';
import { OfflineBanner } from './OfflineBanner';
import { addEntry } from './queueStore';
import { putAnswers, readAnswer } from './cacheStore';
import { userId } from './testServer';

describe('installOffline', () => {
  it('puts the banner in the shell once and answers the sign-out questions', async () => {
    installOffline();
    installOffline();
    expect(bannerSlots.filter((banner) => banner === OfflineBanner)).toHaveLength(1);

    await addEntry({ user: userId, at: 1, method: 'POST', path: '/rest/v1/tutors', table: 'tutors', body: '{}', baseUpdatedAt: null });
    expect(await pendingChangesOf(userId)).toBe(1);
    expect(await pendingChangesOf('outra-pessoa')).toBe(0);

    await putAnswers([{ key: `${userId}|k`, user: userId, at: Date.now(), status: 200, headers: {}, body: '[]' }]);
    await clearCacheOf(userId);
    expect(await readAnswer(`${userId}|k`)).toBeNull();
  });
});
