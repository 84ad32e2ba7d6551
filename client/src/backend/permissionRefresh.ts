// A refusal on a table usually means the access token carries stale rights: renew it quietly.
import { refreshSessionShared } from './pipeline';

const tablePermissionDenied = /permission denied for (table|relation)/i;

/** Starts a background session renewal when `text` reports a refused table or relation; says whether it did. */
export function refreshIfPermissionDenied(text: string): boolean {
  if (!tablePermissionDenied.test(text)) return false;
  void refreshSessionShared();
  return true;
}
