import { afterEach, describe, expect, it } from 'vitest';
import { createPipelineFetch, refreshSessionShared, setOfflineStep, setPageSessionRefresher, type FetchFunction } from './pipeline';

const restUrl = 'https://backend.test/rest/v1/patients?select=*';
const authUrl = 'https://backend.test/auth/v1/user';

interface Sent {
  url: string;
  bearer: string | null;
  body: string | null;
}

/** A network that refuses the old token with the given answer and accepts any other token. */
function fakeNetwork(refusal: { status: number; body: string }) {
  const sent: Sent[] = [];
  const network: FetchFunction = async (input, init) => {
    const headers = new Headers(init?.headers);
    const bearer = headers.get('Authorization')?.replace('Bearer ', '') ?? null;
    sent.push({ url: String(input), bearer, body: typeof init?.body === 'string' ? init.body : null });
    if (bearer === 'old') return new Response(refusal.body, { status: refusal.status });
    return new Response(JSON.stringify([{ id: 1 }]), { status: 200 });
  };
  return { network, sent };
}

function countingRefresher(result: string | null) {
  const calls: Array<string | null> = [];
  const refreshSession = async (failedToken: string | null) => {
    calls.push(failedToken);
    await new Promise((settle) => setTimeout(settle, 0));
    return result;
  };
  return { refreshSession, calls };
}

const request = (body?: string): RequestInit => ({
  method: body ? 'POST' : 'GET',
  headers: { Authorization: 'Bearer old', apikey: 'key' },
  ...(body ? { body } : {}),
});

describe('token retry', () => {
  afterEach(() => {
    setOfflineStep(null);
    setPageSessionRefresher(null);
  });

  const cases = [
    { name: 'JWT expired is renewed', url: restUrl, status: 401, body: '{"code":"PGRST303","message":"JWT expired"}', renewed: 'new', retried: true },
    { name: 'invalid JWT in any case', url: restUrl, status: 401, body: '{"message":"Invalid jwt: signature"}', renewed: 'new', retried: true },
    { name: 'the code alone', url: restUrl, status: 401, body: '{"code":"PGRST303"}', renewed: 'new', retried: true },
    { name: 'authentication URLs are never retried', url: authUrl, status: 401, body: '{"message":"JWT expired"}', renewed: 'new', retried: false },
    { name: '401 without a token complaint', url: restUrl, status: 401, body: '{"message":"permission denied for table patients"}', renewed: 'new', retried: false },
    { name: 'other statuses pass', url: restUrl, status: 403, body: '{"message":"JWT expired"}', renewed: 'new', retried: false },
    { name: 'no new token: first answer', url: restUrl, status: 401, body: '{"message":"JWT expired"}', renewed: null, retried: false },
  ];

  it.each(cases)('$name', async ({ url, status, body, renewed, retried }) => {
    const { network, sent } = fakeNetwork({ status, body });
    const refresher = countingRefresher(renewed);
    const pipeline = createPipelineFetch({ network, refreshSession: refresher.refreshSession });

    const answer = await pipeline(url, request('{"name":"Rex"}'));

    expect(sent.map((s) => s.bearer)).toEqual(retried ? ['old', 'new'] : ['old']);
    expect(answer.status).toBe(retried ? 200 : status);
    if (retried) expect(sent[1]?.body).toBe('{"name":"Rex"}');
    // The answer handed back still has its body although the step read it.
    if (!retried) expect(await answer.text()).toBe(body);
  });

  it('shares one renewal among concurrent expired requests', async () => {
    const { network, sent } = fakeNetwork({ status: 401, body: '{"code":"PGRST303","message":"JWT expired"}' });
    const refresher = countingRefresher('new');
    const pipeline = createPipelineFetch({ network, refreshSession: refresher.refreshSession });

    const answers = await Promise.all(Array.from({ length: 8 }, () => pipeline(restUrl, request())));

    expect(refresher.calls).toEqual(['old']);
    expect(answers.map((a) => a.status)).toEqual(Array(8).fill(200));
    expect(sent.filter((s) => s.bearer === 'new')).toHaveLength(8);
  });

  it('an old-token failure after the renewal reuses its token', async () => {
    const { network, sent } = fakeNetwork({ status: 401, body: 'JWT expired' });
    const refresher = countingRefresher('new');
    const pipeline = createPipelineFetch({ network, refreshSession: refresher.refreshSession });
    await pipeline(restUrl, request());
    const late = await pipeline(restUrl, request());
    expect(late.status).toBe(200);
    expect(refresher.calls).toEqual(['old']);
    expect(sent.map((s) => s.bearer)).toEqual(['old', 'new', 'old', 'new']);
  });

  it('sends both attempts through the offline step', async () => {
    const { network, sent } = fakeNetwork({ status: 401, body: 'JWT expired' });
    const seen: string[] = [];
    setOfflineStep((input, init, next) => {
      seen.push(new Headers(init?.headers).get('Authorization') ?? '');
      return next(input, init);
    });
    const pipeline = createPipelineFetch({ network, refreshSession: countingRefresher('new').refreshSession });
    await pipeline(restUrl, request());
    expect(seen).toEqual(['Bearer old', 'Bearer new']);
    expect(sent).toHaveLength(2);
  });

  it('refreshSessionShared joins the page renewal and never rejects', async () => {
    expect(await refreshSessionShared()).toBeNull();
    const refresher = countingRefresher('new');
    setPageSessionRefresher(refresher.refreshSession);
    expect(await Promise.all([refreshSessionShared(), refreshSessionShared()])).toEqual(['new', 'new']);
    expect(refresher.calls).toHaveLength(1);
    setPageSessionRefresher(() => Promise.reject(new Error('offline')));
    expect(await refreshSessionShared()).toBeNull();
  });
});
