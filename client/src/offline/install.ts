// Start-up of offline editing: the pipeline step, the sign-out hooks, the banner and the replay triggers.
import { backend } from '../backend/client';
import { setOfflineStep } from '../backend/pipeline';
import { registerCacheClear, registerPendingChanges } from '../session/signOutHooks';
import { bannerSlots } from '../shell/bannerSlots';
import { offlineStepActive } from './activation';
import { clearCache } from './cacheStore';
import { OfflineBanner } from './OfflineBanner';
import { updateOfflineState } from './offlineState';
import { createOfflineStep } from './offlineStep';
import { pageReplayContext } from './pageReplay';
import { pendingCount } from './queueStore';
import { replayQueue } from './replay';
import { startTriggers } from './triggers';

let installed = false;

/** Called once at start-up; later calls do nothing. */
export function installOffline(): void {
  if (installed) return;
  installed = true;
  const triggers = startTriggers(() => replayQueue(pageReplayContext()));
  setOfflineStep(createOfflineStep({ onReconnect: triggers.connectionBack }));
  registerPendingChanges(pendingCount);
  registerCacheClear(clearCache);
  bannerSlots.push(OfflineBanner);
  followSignedInUser();
}

/** `pending` counts the changes of whoever is signed in now: read at start-up and at every change of user. */
function followSignedInUser(): void {
  const auth = backend().auth;
  const count = (user: string | null) => {
    if (user === null) {
      updateOfflineState({ pending: 0 });
      return;
    }
    if (!offlineStepActive()) return;
    void pendingCount(user).then((pending) => updateOfflineState({ pending }));
  };
  void auth.getSession().then(({ data }) => count(data.session?.user.id ?? null), () => undefined);
  // The library calls listeners while holding its lock; counting reads only IndexedDB, never the server.
  auth.onAuthStateChange((_event, session) => count(session?.user.id ?? null));
}
