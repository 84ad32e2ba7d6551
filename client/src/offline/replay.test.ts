import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { offlineState } from './offlineState';
import { readAnswer } from './cacheStore';
import { entriesOf } from './queueStore';
import { cacheKey } from './requestKey';
import { replayQueue, type ReplayContext } from './replay';
import { cachedReadOf, clientOn, fakeServer, serverAddress, startClean, tokenFor, userId, type FakeServer } from './testServer';

const clinic = 'c0000000-0000-4000-8000-000000000001';
const menu = 'a0000000-0000-4000-8000-00000000000a';

let server: FakeServer;

beforeEach(async () => {
  await startClean();
  server = fakeServer();
  server.rows('patients').push({ id: 'p1', clinic_id: clinic, name: 'Bolt' });
  server.rows('menus').push({ id: menu, clinic_id: clinic, patient_id: 'p1', name: 'Cardápio 1', days: 7, created_at: '2026-11-01T00:00:00.000Z', updated_at: '2026-11-01T00:00:00.000Z', updated_by: 'x' });
});

function context(session: { user: string; token: string } | null = { user: userId, token: tokenFor(userId) }): ReplayContext {
  return { network: server.network, session: async () => session, address: serverAddress, publicKey: 'chave-publica' };
}

const keys = () => offlineState().notices.map((notice) => notice.key);
const sentPaths = () => server.sent.map((request) => `${request.method} ${request.path.split('?')[0]}`);
const today = () => {
  const now = new Date();
  return `${String(now.getDate()).padStart(2, '0')}/${String(now.getMonth() + 1).padStart(2, '0')}`;
};

/** The offline edits of a menu, made through the library: cache the menu first, then edit without internet. */
async function editMenuOffline(edits: Array<{ name: string } | { items: number }>) {
  const db = clientOn(server);
  await db.from('menus').select('*').eq('id', menu).single();
  await cachedReadOf('menus');
  server.setReachable(false);
  for (const edit of edits) {
    if ('name' in edit) await db.from('menus').update(edit).eq('id', menu).eq('clinic_id', clinic);
    else await db.rpc('save_menu_items', { p_menu_id: menu, p_items: Array.from({ length: edit.items }, (_, i) => ({ food_id: `f${i}`, grams: 10 })) });
  }
  server.setReachable(true);
  server.sent.length = 0;
}

describe('replay', () => {
  it('sends entries in order of arrival and says how many went', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    const patient = await db.from('patients').insert({ clinic_id: clinic, name: 'Amora' }).select('id').single();
    await db.from('patient_weights').insert({ patient_id: patient.data?.id, clinic_id: clinic, weight_kg: 4 });
    await db.from('patients').update({ name: 'Amora Silva' }).eq('id', patient.data?.id);
    server.setReachable(true);
    server.sent.length = 0;

    await replayQueue(context());
    expect(sentPaths()).toEqual(['POST /rest/v1/patients', 'POST /rest/v1/patient_weights', 'PATCH /rest/v1/patients']);
    expect(server.sent.map((request) => request.prefer)).toEqual(['return=minimal,resolution=ignore-duplicates', 'return=minimal,resolution=ignore-duplicates', 'return=representation']);
    expect(server.rows('patients').find((row) => row.id === patient.data?.id)?.name).toBe('Amora Silva');
    expect(offlineState()).toMatchObject({ pending: 0, syncing: false });
    expect(offlineState().notices).toEqual([{ key: '{n} alterações feitas sem internet foram enviadas.', values: { n: 3 } }]);
  });

  it('saves the offline version of a menu another person changed as a copy, with its items', async () => {
    await editMenuOffline([{ name: 'Meu cardápio' }, { items: 2 }]);
    server.touch('menus', menu, { name: 'Do colega' });

    await replayQueue(context());
    const [original, copy] = server.rows('menus');
    expect(original).toMatchObject({ id: menu, name: 'Do colega' });
    expect(copy).toMatchObject({ name: `Meu cardápio (feito sem internet, ${today()})`, clinic_id: clinic, days: 7 });
    expect(copy?.updated_by).toBeUndefined();
    expect(server.rows('menu_items').map((item) => item.menu_id)).toEqual([copy?.id, copy?.id]);
    expect(offlineState().notices).toEqual([
      { key: '{n} alterações feitas sem internet foram enviadas.', values: { n: 2 } },
      { key: 'O cardápio "{a}" foi alterado por outra pessoa enquanto você estava sem internet. A sua versão foi salva como "{b}".', values: { a: 'Do colega', b: copy?.name } },
    ]);
  });

  it('gives a copy made without a queued item list the menu\'s current foods', async () => {
    server.rows('menu_items').push({ menu_id: menu, food_id: 'arroz', grams: 100, price_per_100g: null, position: 0 });
    await editMenuOffline([{ name: 'Meu cardápio' }]);
    server.touch('menus', menu, { name: 'Do colega' });
    await replayQueue(context());
    const copy = server.rows('menus')[1];
    expect(server.rows('menu_items').map((item) => [item.menu_id, item.food_id])).toEqual([[menu, 'arroz'], [copy?.id, 'arroz']]);
  });

  it('does not copy a menu the user saved online after it was cached', async () => {
    const db = clientOn(server);
    await db.from('menus').select('*').eq('id', menu).single();
    await db.from('menus').update({ name: 'Salvo online' }).eq('id', menu).select().single();
    // The written row reaches the cache after the answer; a loaded machine may take longer than a tick.
    await vi.waitFor(async () => expect(await readAnswer(cacheKey(userId, `WRITE /rest/v1/menus?id=eq.${menu}`))).not.toBeNull());
    server.setReachable(false);
    await db.from('menus').update({ name: 'Sem internet' }).eq('id', menu);
    server.setReachable(true);
    await replayQueue(context());
    expect(server.rows('menus').map((row) => row.name)).toEqual(['Sem internet']);
  });

  it('updates the menu itself when nobody else changed it', async () => {
    await editMenuOffline([{ name: 'Meu cardápio' }]);
    await replayQueue(context());
    expect(server.rows('menus')).toHaveLength(1);
    expect(server.rows('menus')[0]?.name).toBe('Meu cardápio');
  });

  const meanwhile = [
    {
      name: 'saved by somebody else: the edit becomes a copy, their version stays',
      act: () => server.touch('menus', menu, { name: 'Do colega' }),
      names: ['Do colega', `Meu cardápio (feito sem internet, ${today()})`],
      notices: ['A alteração feita sem internet foi enviada.', 'O cardápio "{a}" foi alterado por outra pessoa enquanto você estava sem internet. A sua versão foi salva como "{b}".'],
    },
    {
      name: 'deleted: the edit is dropped as not found',
      act: () => server.rows('menus').splice(0),
      names: [],
      notices: ['Uma alteração feita sem internet não encontrou o registro no servidor e foi descartada ({t}).'],
    },
  ];

  it.each(meanwhile)('a menu $name between the check and the update', async ({ act, names, notices }) => {
    await editMenuOffline([{ name: 'Meu cardápio' }]);
    let acted = false;
    server.rule((request) => {
      if (request.method === 'PATCH' && !acted) {
        acted = true;
        act();
      }
      return undefined;
    });

    await replayQueue(context());
    expect(server.sent.find((request) => request.method === 'PATCH')?.path).toContain(`updated_at=eq.${encodeURIComponent('2026-11-01T00:00:00.000Z')}`);
    expect(server.rows('menus').map((row) => row.name)).toEqual(names);
    expect(keys()).toEqual(notices);
    expect(await entriesOf(userId)).toEqual([]);
  });

  const refusals = [
    { name: '400 is dropped with its notice', status: 400, body: { code: '23514', message: 'check' }, notice: 'Uma alteração feita sem internet não foi aceita pelo servidor e foi descartada ({t}).', sent: 1 },
    { name: '409 for a missing related row is refused, not counted as sent', status: 409, body: { code: '23503', message: 'foreign key' }, notice: 'Uma alteração feita sem internet não foi aceita pelo servidor e foi descartada ({t}).', sent: 1 },
    { name: '409 for a duplicate key counts as sent', status: 409, body: { code: '23505', message: 'duplicate' }, notice: null, sent: 2 },
  ];

  it.each(refusals)('$name, and the next entries are still sent', async ({ status, body, notice, sent }) => {
    const db = clientOn(server);
    server.setReachable(false);
    await db.from('tutors').insert({ clinic_id: clinic, name: 'Recusado' });
    await db.from('tutors').insert({ clinic_id: clinic, name: 'Aceito' });
    server.setReachable(true);
    server.rule((request) => (request.body?.includes('Recusado') ? new Response(JSON.stringify(body), { status }) : undefined));

    await replayQueue(context());
    expect(server.rows('tutors').map((row) => row.name)).toEqual(['Aceito']);
    expect(await entriesOf(userId)).toEqual([]);
    expect(offlineState().notices[0]?.values).toEqual(sent === 1 ? undefined : { n: sent });
    expect(keys().slice(1)).toEqual(notice === null ? [] : [notice]);
    if (notice) expect(offlineState().notices[1]?.values).toEqual({ t: 'tutors' });
  });

  it('refuses an update that hit a duplicate key (it was not applied)', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    await db.from('patients').update({ name: 'Repetido' }).eq('id', 'p1');
    server.setReachable(true);
    server.rule((request) => (request.method === 'PATCH' ? new Response('{"code":"23505"}', { status: 409 }) : undefined));
    await replayQueue(context());
    expect(offlineState().notices).toEqual([{ key: 'Uma alteração feita sem internet não foi aceita pelo servidor e foi descartada ({t}).', values: { t: 'patients' } }]);
  });

  it('reports an update that found no row instead of counting it as sent', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    await db.from('patients').update({ name: 'Ninguém' }).eq('id', 'apagado');
    server.setReachable(true);
    await replayQueue(context());
    expect(offlineState().notices).toEqual([{ key: 'Uma alteração feita sem internet não encontrou o registro no servidor e foi descartada ({t}).', values: { t: 'patients' } }]);
    expect(offlineState().pending).toBe(0);
  });

  it('stops on 503 and sends the rest on the next run', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    for (const name of ['A', 'B', 'C']) await db.from('tutors').insert({ clinic_id: clinic, name });
    server.setReachable(true);
    const outage = server.rule((request) => (request.body?.includes('"B"') ? new Response('{}', { status: 503 }) : undefined));

    await replayQueue(context());
    expect(server.rows('tutors').map((row) => row.name)).toEqual(['A']);
    expect(offlineState().pending).toBe(2);
    outage();
    await replayQueue(context());
    expect(server.rows('tutors').map((row) => row.name)).toEqual(['A', 'B', 'C']);
    expect(offlineState().pending).toBe(0);
  });

  it('keeps every entry when the network fails, and sends nothing without a session', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    await db.from('tutors').insert({ clinic_id: clinic, name: 'A' });
    await replayQueue(context());
    expect(await entriesOf(userId)).toHaveLength(1);
    server.setReachable(true);
    await replayQueue(context(null));
    expect(server.sent.filter((request) => request.method === 'POST')).toEqual([]);
    expect(await entriesOf(userId)).toHaveLength(1);
  });
});

describe('mended faults', () => {
  it('gives inserted rows their ids before the first send, so an insert whose answer was lost is not duplicated', async () => {
    const losingAnswer = fakeServer();
    const db = clientOn({ ...losingAnswer, network: async (input, init) => {
      await losingAnswer.network(input, init);
      throw new TypeError('Failed to fetch');
    } });
    await db.from('patients').insert({ clinic_id: clinic, name: 'Amora' });
    expect(losingAnswer.rows('patients')).toHaveLength(1);
    server = losingAnswer;
    await replayQueue(context());
    expect(losingAnswer.rows('patients')).toHaveLength(1);
    expect(await entriesOf(userId)).toEqual([]);
  });

  it('keeps sending a menu\'s edits to its copy after a run stopped right after the copy', async () => {
    await editMenuOffline([{ name: 'Meu cardápio' }, { items: 2 }]);
    server.touch('menus', menu, { name: 'Do colega' });
    const outage = server.rule((request) => (request.path.includes('save_menu_items') ? new Response('{}', { status: 503 }) : undefined));
    await replayQueue(context());
    expect(server.rows('menus')).toHaveLength(2);
    outage();

    await replayQueue(context());
    const copy = server.rows('menus')[1];
    expect(server.rows('menus')).toHaveLength(2);
    expect(server.rows('menu_items').map((item) => item.menu_id)).toEqual([copy?.id, copy?.id]);
  });

  it('does not copy a menu because of the user\'s own earlier edit sent in a stopped run', async () => {
    await editMenuOffline([{ name: 'Primeiro' }, { name: 'Segundo' }]);
    const outage = server.rule((request) => (request.body?.includes('Segundo') ? new Response('{}', { status: 503 }) : undefined));
    await replayQueue(context());
    outage();
    await replayQueue(context());
    expect(server.rows('menus')).toHaveLength(1);
    expect(server.rows('menus')[0]?.name).toBe('Segundo');
    expect(keys()).not.toContain('O cardápio "{a}" foi alterado por outra pessoa enquanto você estava sem internet. A sua versão foi salva como "{b}".');
  });
});

describe('answers that mean "later"', () => {
  const now = Date.parse('2026-12-01T12:00:00.000Z');
  // The server's clock runs an hour ahead of this computer's; its date is read against its own clock.
  const serverNow = now + 3_600_000;

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(now);
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  /** Two inserts waiting; the first one gets `answer`, whatever comes after is answered by the tables. */
  async function queueTwoAndAnswerFirst(answer: () => Response) {
    const db = clientOn(server);
    server.setReachable(false);
    await db.from('tutors').insert({ clinic_id: clinic, name: 'Primeiro' });
    await db.from('tutors').insert({ clinic_id: clinic, name: 'Segundo' });
    server.setReachable(true);
    return server.rule((request) => (request.body?.includes('Primeiro') ? answer() : undefined));
  }

  const answer = (status: number, headers: Record<string, string> = {}, body: object = {}) => () => new Response(JSON.stringify(body), { status, headers });

  it.each([
    { name: '408 timeout', answer: answer(408), kept: true, waitMs: null },
    { name: '429 with Retry-After in seconds', answer: answer(429, { 'Retry-After': '120' }), kept: true, waitMs: 120_000 },
    { name: '429 with Retry-After as a date', answer: answer(429, { 'Retry-After': new Date(serverNow + 60_000).toUTCString(), Date: new Date(serverNow).toUTCString() }), kept: true, waitMs: 60_000 },
    { name: '500', answer: answer(500), kept: true, waitMs: null },
    { name: '503, database busy', answer: answer(503, { 'Retry-After': '5' }, { code: '55P03' }), kept: true, waitMs: 5_000 },
    { name: '400 refusal', answer: answer(400, {}, { code: '23514' }), kept: false, waitMs: null },
    { name: '409 duplicate of an insert', answer: answer(409, {}, { code: '23505' }), kept: false, waitMs: null },
  ])('$name', async ({ answer, kept, waitMs }) => {
    await queueTwoAndAnswerFirst(answer);
    await replayQueue(context());
    expect(server.rows('tutors').map((row) => row.name)).toEqual(kept ? [] : ['Segundo']);
    expect((await entriesOf(userId)).length).toBe(kept ? 2 : 0);
    expect(offlineState()).toMatchObject({ pending: kept ? 2 : 0, syncing: false, retryAt: waitMs === null ? null : now + waitMs });
  });

  it('starts no run before Retry-After, and sends everything once it has passed', async () => {
    const busy = await queueTwoAndAnswerFirst(answer(429, { 'Retry-After': '120' }));
    await replayQueue(context());
    busy();
    server.sent.length = 0;

    vi.setSystemTime(now + 119_999);
    await replayQueue(context());
    expect(server.sent).toEqual([]);

    vi.setSystemTime(now + 120_000);
    await replayQueue(context());
    expect(server.rows('tutors').map((row) => row.name)).toEqual(['Primeiro', 'Segundo']);
    expect(offlineState()).toMatchObject({ pending: 0, retryAt: null });
  });
});
