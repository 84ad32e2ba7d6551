// Calls to the server's procedures, by a name the server registers (see generated.ts) or one
// still pending on it, so a misspelt or unknown procedure does not type-check.
import type { SupabaseClient } from '@supabase/supabase-js';
import { backend } from './client';
import type { RegisteredProcedureName } from './generated';

/**
 * Procedures the client already calls that the server does not register yet; until one lands,
 * its call is answered with an error, which the caller treats as "nothing to show". Once the
 * server registers a name, procedures.test.ts fails until the name leaves this list.
 */
export const pendingProcedures = [
  // none at the moment
] as const;

export type ProcedureName = RegisteredProcedureName | (typeof pendingProcedures)[number];

/** The page's client unless another is given (tests, the session's loader). */
export function rpc(name: ProcedureName, args?: Record<string, unknown>, client: SupabaseClient = backend()) {
  return client.rpc(name, args);
}
