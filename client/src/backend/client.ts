// The page's one backend client: the official library, with our request pipeline as its fetch.
import { createClient, type SupabaseClient, type SupabaseClientOptions } from '@supabase/supabase-js';
import { publicKey, serverUrlSetting } from '../settings';
import { createPipelineFetch, setPageSessionRefresher, shareInFlight, type FetchFunction, type SessionRefresher } from './pipeline';

export const sessionStorageKey = 'pradelo-sessao';
const desktopDefaultAddress = 'http://127.0.0.1:8080';

type Auth = SupabaseClient['auth'];
type ClientOptions = SupabaseClientOptions<'public'>;

/** What a confirmation or recovery link brought back in the address, read before it was wiped. */
export interface UrlCallback {
  /** "signup", "recovery", "invite", "magiclink", "email_change"… as the link said. */
  type: string | null;
  /** The link's own failure text (an expired or already used link), else null. */
  error: string | null;
}

let pageClient: SupabaseClient | null = null;
let pageUrlCallback: UrlCallback | null = null;

/** The server's address: the build setting, else the origin of an http(s) page, else the local server. */
export function backendAddress(setting: string = serverUrlSetting, page: { protocol: string; origin: string } | null = pageLocation()): string {
  if (setting) return setting;
  if (page && (page.protocol === 'http:' || page.protocol === 'https:')) return page.origin;
  return desktopDefaultAddress;
}

function pageLocation(): { protocol: string; origin: string } | null {
  return typeof window === 'undefined' ? null : window.location;
}

/**
 * The token of the next renewal the library announces. The library finishes a renewal only after every
 * auth-event listener has run; a listener that waits on a request which itself needs the renewal would
 * wait forever, so the pipeline takes the token from the announcement instead.
 */
function nextRenewedToken(auth: Auth): { token: Promise<string>; stop(): void } {
  let stop: () => void = () => undefined;
  const token = new Promise<string>((resolve) => {
    const { data } = auth.onAuthStateChange((event, session) => {
      if (event === 'TOKEN_REFRESHED' && session) resolve(session.access_token);
    });
    stop = () => data.subscription.unsubscribe();
  });
  return { token, stop };
}

/**
 * Renews through the library. The library runs without a cross-call lock (its default; no `lock` option
 * is given), so calling it from inside a request cannot wait on itself, and it joins renewals of its own
 * that are already in flight.
 */
export function authRefresher(auth: Auth): SessionRefresher {
  return async (failedToken) => {
    if (failedToken !== null) {
      // The library may hold a newer token already (its timer renewed it, or it renews an expired one here).
      const { data } = await auth.getSession();
      const current = data.session?.access_token ?? null;
      if (current === null) return null;
      if (current !== failedToken) return current;
    }
    const announced = nextRenewedToken(auth);
    try {
      const renewed = auth.refreshSession().then(({ data }) => data.session?.access_token ?? null);
      return await Promise.race([renewed, announced.token]);
    } finally {
      announced.stop();
    }
  };
}

export interface BackendClientOptions {
  url: string;
  key: string;
  network?: FetchFunction;
  /** Off outside the page (tests): there is no address bar to read. */
  detectSessionInUrl?: boolean;
  autoRefreshToken?: boolean;
  /** Where the session is kept; the browser's local storage when absent. */
  storage?: NonNullable<ClientOptions['auth']>['storage'];
  /** Realtime is never used, but the library builds it; runtimes without WebSocket must give one. */
  realtime?: ClientOptions['realtime'];
}

export interface BackendClient {
  client: SupabaseClient;
  refresh: SessionRefresher;
}

export function createBackendClient(options: BackendClientOptions): BackendClient {
  const network: FetchFunction = options.network ?? ((input, init) => fetch(input, init));
  // The pipeline needs the client to renew the session and the client needs the pipeline; the closure
  // reads the client only when a request fails, long after both exist.
  let made: SupabaseClient | null = null;
  // One shared renewal for the retried requests and the background renewal after a refused permission.
  const refresh: SessionRefresher = shareInFlight((failedToken) =>
    made ? authRefresher(made.auth)(failedToken) : Promise.resolve(null),
  );
  const client = createClient(options.url, options.key, {
    auth: {
      storageKey: sessionStorageKey,
      persistSession: true,
      autoRefreshToken: options.autoRefreshToken ?? true,
      detectSessionInUrl: options.detectSessionInUrl === false ? false : takeUrlCallback,
      flowType: 'implicit',
      ...(options.storage ? { storage: options.storage } : {}),
    },
    ...(options.realtime ? { realtime: options.realtime } : {}),
    global: { fetch: createPipelineFetch({ network, refreshSession: refresh }) },
  });
  made = client;
  return { client, refresh };
}

/** The page's backend client, made on first use. */
export function backend(): SupabaseClient {
  if (pageClient) return pageClient;
  const { client, refresh } = createBackendClient({ url: backendAddress(), key: publicKey });
  pageClient = client;
  setPageSessionRefresher(refresh);
  void client.auth.initialize().then(settleRouteAfterCallback, () => undefined);
  return client;
}

/** The confirmation/recovery link this page load came from, if any (the session screens use `type`). */
export function urlCallback(): UrlCallback | null {
  return pageUrlCallback;
}

const callbackKeys = ['access_token', 'error', 'error_description', 'error_code'];

/**
 * Decides, as the library's default does, whether the address holds a link's answer; the library parses
 * it before asking, so the tokens can leave the address bar (and the history entry) at once, before the
 * hash router ever sees them as a route.
 */
function takeUrlCallback(url: URL, params: Record<string, string>): boolean {
  if (!callbackKeys.some((key) => params[key])) return false;
  pageUrlCallback = { type: params.type ?? null, error: params.error_description ?? params.error ?? null };
  window.history.replaceState(window.history.state, '', `${url.origin}${url.pathname}${url.search}#/`);
  return true;
}

/** After taking the session the library empties the fragment; the hash router wants a route there. */
function settleRouteAfterCallback(): void {
  if (!pageUrlCallback) return;
  if (window.location.hash === '' || window.location.hash === '#') window.location.replace('#/');
}
