// A request taken apart once: what the offline step and the replay look at.
import { requestUrl } from '../backend/pipeline';

const restPrefix = '/rest/v1/';

export interface RequestParts {
  url: URL;
  method: string;
  headers: Headers;
  /** The body when it is text (every table and procedure call of the backend library), else null. */
  body: string | null;
  signal: AbortSignal | null;
  /** Path and query, as the server sees them ("/rest/v1/patients?id=eq.…"). */
  pathWithQuery: string;
  /** The table of a REST table request, else null. */
  table: string | null;
  /** The procedure of a REST procedure call, else null. */
  procedure: string | null;
}

/** Splits "/rest/v1/<table>" and "/rest/v1/rpc/<name>"; anything else names neither. */
export function restTarget(pathname: string): { table: string | null; procedure: string | null } {
  const at = pathname.indexOf(restPrefix);
  if (at < 0) return { table: null, procedure: null };
  const rest = decodeURIComponent(pathname.slice(at + restPrefix.length));
  if (rest.startsWith('rpc/')) {
    const name = rest.slice(4);
    return { table: null, procedure: name && !name.includes('/') ? name : null };
  }
  return { table: rest && !rest.includes('/') ? rest : null, procedure: null };
}

export async function requestParts(input: RequestInfo | URL, init: RequestInit | undefined): Promise<RequestParts> {
  const isRequest = typeof Request !== 'undefined' && input instanceof Request;
  const url = new URL(requestUrl(input), 'http://localhost');
  const method = (init?.method ?? (isRequest ? input.method : 'GET')).toUpperCase();
  const headers = new Headers(init?.headers ?? (isRequest ? input.headers : undefined));
  let body: string | null = null;
  if (typeof init?.body === 'string') body = init.body;
  else if (init?.body === undefined && isRequest && method !== 'GET' && method !== 'HEAD') body = await input.clone().text();
  const signal = init?.signal ?? (isRequest ? input.signal : null);
  return { url, method, headers, body, signal, pathWithQuery: url.pathname + url.search, ...restTarget(url.pathname) };
}

/** The caller gave up on the request: its own abort, never the network's. */
export function isAbort(error: unknown, signal: AbortSignal | null): boolean {
  if (signal?.aborted) return true;
  return typeof error === 'object' && error !== null && (error as { name?: unknown }).name === 'AbortError';
}

export function wantsSingleObject(headers: Headers): boolean {
  return (headers.get('Accept') ?? '').includes('application/vnd.pgrst.object+json');
}

export function wantsRepresentation(headers: Headers): boolean {
  return (headers.get('Prefer') ?? '').includes('return=representation');
}
