// Offline editing: what the rest of the client uses.
export { installOffline } from './install';
export { sendQueueNow } from './pageReplay';
export { pendingCount } from './queueStore';
export { clearCache } from './cacheStore';
export { offlineState, subscribeOfflineState, type OfflineNotice, type OfflineState } from './offlineState';
export { OfflineBanner } from './OfflineBanner';
export { createOfflineStep } from './offlineStep';
export { offlineStepActive } from './activation';
