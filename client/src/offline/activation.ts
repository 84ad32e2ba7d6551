// Whether the offline step works on this page: IndexedDB present, and an app shell or the test switch.
import { isAppShell } from '../platform/setting';
import { readLocal } from '../platform/storage';
import { hasIndexedDb } from './idb';

export const testSwitchKey = 'pd-teste-offline';

/** Read on every request, so turning the test switch off takes effect at once. */
export function offlineStepActive(): boolean {
  return hasIndexedDb() && (isAppShell() || readLocal(testSwitchKey) === '1');
}
