// The request pipeline behind the backend client: token retry, then the offline step, then the network.

export type FetchFunction = (input: RequestInfo | URL, init?: RequestInit) => Promise<Response>;

/** Sits between the token retry and the network; `next` sends the request on. */
export type OfflineStep = (input: RequestInfo | URL, init: RequestInit | undefined, next: FetchFunction) => Promise<Response>;

/** Gets a newer access token than `failedToken`, or null when the session cannot be renewed. */
export type SessionRefresher = (failedToken: string | null) => Promise<string | null>;

export interface PipelineOptions {
  network: FetchFunction;
  refreshSession: SessionRefresher;
  /** A fixed offline step; when the option is absent the page-wide slot (`setOfflineStep`) is used. */
  offlineStep?: OfflineStep | null;
}

const expiredTokenPattern = /jwt expired|pgrst303|invalid jwt/i;

let pageOfflineStep: OfflineStep | null = null;
let pageRefresh: SessionRefresher | null = null;

/** Fills (or empties) the slot where the offline step sits for the page's backend client. */
export function setOfflineStep(step: OfflineStep | null): void {
  pageOfflineStep = step;
}

/** Makes `refreshSessionShared` renew the page's session through `refresh` (the backend client does this). */
export function setPageSessionRefresher(refresh: SessionRefresher | null): void {
  pageRefresh = refresh === null ? null : shareInFlight(refresh);
}

/** Renews the page's session, joining a renewal already in flight; never rejects. */
export function refreshSessionShared(): Promise<string | null> {
  if (!pageRefresh) return Promise.resolve(null);
  return pageRefresh(null).catch(() => null);
}

/**
 * Concurrent callers get the same promise until it settles, so many expired requests cost one renewal.
 * A request that was sent with the old token but fails after the renewal has finished gets the
 * renewal's token too, instead of renewing again.
 */
export function shareInFlight(refresh: SessionRefresher): SessionRefresher {
  let inFlight: Promise<string | null> | null = null;
  let lastRenewal: { from: string; to: string } | null = null;
  return (failedToken) => {
    if (failedToken !== null && lastRenewal?.from === failedToken) return Promise.resolve(lastRenewal.to);
    if (inFlight) return inFlight;
    const started = Promise.resolve()
      .then(() => refresh(failedToken))
      .then((token) => {
        if (token !== null && failedToken !== null) lastRenewal = { from: failedToken, to: token };
        return token;
      })
      .finally(() => {
        if (inFlight === started) inFlight = null;
      });
    inFlight = started;
    return started;
  };
}

export function requestUrl(input: RequestInfo | URL): string {
  if (typeof input === 'string') return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

/** Authentication requests (sign-in, token renewal…) are never retried: a 401 there is the answer. */
export function isAuthUrl(url: string): boolean {
  return url.includes('/auth/v1/');
}

function requestHeaders(input: RequestInfo | URL, init: RequestInit | undefined): Headers {
  if (init?.headers !== undefined) return new Headers(init.headers);
  if (typeof Request !== 'undefined' && input instanceof Request) return new Headers(input.headers);
  return new Headers();
}

function bearerToken(headers: Headers): string | null {
  const value = headers.get('Authorization');
  const match = value?.match(/^Bearer\s+(.+)$/i);
  return match?.[1] ?? null;
}

async function responseText(response: Response): Promise<string> {
  try {
    // A clone, so the answer handed back to the library still has its body.
    return await response.clone().text();
  } catch {
    return '';
  }
}

export function createPipelineFetch(options: PipelineOptions): FetchFunction {
  const refresh = shareInFlight(options.refreshSession);
  const fixedStep = options.offlineStep;

  const below: FetchFunction = (input, init) => {
    const step = fixedStep === undefined ? pageOfflineStep : fixedStep;
    return step ? step(input, init, options.network) : options.network(input, init);
  };

  return async (input, init) => {
    const url = requestUrl(input);
    // A Request's body can be read once; keep an unread copy in case it must be sent again.
    const spare = typeof Request !== 'undefined' && input instanceof Request && !isAuthUrl(url) ? input.clone() : null;
    const first = await below(input, init);
    if (first.status !== 401 || isAuthUrl(url)) return first;
    if (!expiredTokenPattern.test(await responseText(first))) return first;

    const headers = requestHeaders(input, init);
    let token: string | null;
    try {
      token = await refresh(bearerToken(headers));
    } catch {
      token = null;
    }
    if (!token) return first;

    headers.set('Authorization', `Bearer ${token}`);
    void first.body?.cancel().catch(() => undefined);
    return below(spare ?? input, { ...init, headers });
  };
}
