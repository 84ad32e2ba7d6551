// What sign-out must ask and clean beyond the account itself. The offline queue plugs in here,
// so the session does not depend on how pending changes are kept.

type PendingCount = (userId: string) => Promise<number>;
type CacheClear = (userId: string) => Promise<void>;

let pendingCount: PendingCount = async () => 0;
let cacheClear: CacheClear = async () => {};

export function registerPendingChanges(count: PendingCount): void {
  pendingCount = count;
}

export function registerCacheClear(clear: CacheClear): void {
  cacheClear = clear;
}

export async function pendingChangesOf(userId: string): Promise<number> {
  try {
    return await pendingCount(userId);
  } catch {
    return 0;
  }
}

export async function clearCacheOf(userId: string): Promise<void> {
  try {
    await cacheClear(userId);
  } catch {
    // A cache that cannot be cleared now is cleared at the next sign-out; never block leaving.
  }
}
