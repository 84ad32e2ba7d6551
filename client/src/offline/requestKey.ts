// Which answers are kept for offline reading, and under which key.
import type { RequestParts } from './requestParts';

/** Procedures whose answers the shell needs at start-up; every other procedure call is never cached. */
const cachedProcedures = new Set(['platform_admin_status', 'am_food_editor', 'is_platform_admin', 'my_admin_role']);

export function requestKey(parts: RequestParts): string | null {
  if ((parts.method === 'GET' || parts.method === 'HEAD') && parts.table) {
    return [parts.method, parts.pathWithQuery, parts.headers.get('Accept') ?? '', parts.headers.get('Prefer') ?? ''].join(' ');
  }
  if (parts.method === 'POST' && parts.procedure && cachedProcedures.has(parts.procedure)) {
    return ['POST', parts.pathWithQuery, parts.body ?? ''].join(' ');
  }
  return null;
}

export function cacheKey(user: string, key: string): string {
  return `${user}|${key}`;
}
