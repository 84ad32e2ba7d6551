import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { createPipelineFetch, type FetchFunction } from '../backend/pipeline';
import { offlineState } from './offlineState';
import { createOfflineStep } from './offlineStep';
import { entriesOf } from './queueStore';
import { cachedReadOf, clientOn, fakeServer, serverAddress, startClean, tokenFor, userId, type FakeServer } from './testServer';

const clinic = 'c0000000-0000-4000-8000-000000000001';
const uuidV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

let server: FakeServer;

beforeEach(async () => {
  await startClean();
  server = fakeServer();
  server.rows('patients').push({ id: 'p-antigo', clinic_id: clinic, name: 'Bolt', created_at: '2026-11-01T00:00:00Z' });
});


describe('reads and writes offline through the backend library', () => {
  it('shows a patient created offline in its own read and in the cached list', async () => {
    const db = clientOn(server);
    await db.from('patients').select('*').eq('clinic_id', clinic).order('name');
    await cachedReadOf('patients');
    server.setReachable(false);

    const created = await db.from('patients').insert({ clinic_id: clinic, name: 'Amora' }).select().single();
    expect(created.error).toBeNull();
    expect(created.data.id).toMatch(uuidV4);
    expect(offlineState()).toMatchObject({ offline: true, pending: 1 });

    const one = await db.from('patients').select('*').eq('id', created.data.id).eq('clinic_id', clinic).single();
    expect(one.data).toMatchObject({ id: created.data.id, name: 'Amora' });
    const list = await db.from('patients').select('*').eq('clinic_id', clinic).order('name');
    expect(list.data?.map((row) => row.name)).toEqual(['Amora', 'Bolt']);
    expect(list.count).toBeNull();
  });

  it('lists a weight of a patient created offline though nothing was cached for it', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    const patient = await db.from('patients').insert({ clinic_id: clinic, name: 'Amora' }).select('id').single();
    await db.from('patient_weights').insert({ patient_id: patient.data?.id, clinic_id: clinic, weight_kg: 4.2, measured_on: '2026-12-10' });
    await db.from('patient_weights').insert({ patient_id: patient.data?.id, clinic_id: clinic, weight_kg: 4.5, measured_on: '2026-12-12' });
    const weights = await db.from('patient_weights').select('*').eq('patient_id', patient.data?.id).order('measured_on', { ascending: false });
    expect(weights.data?.map((row) => row.weight_kg)).toEqual([4.5, 4.2]);
    const anamneses = await db.from('anamneses').select('*').eq('patient_id', patient.data?.id);
    expect(anamneses.data).toEqual([]);
  });

  it('answers the menu items from the queued item list', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    const saved = await db.rpc('save_menu_items', { p_menu_id: 'm1', p_items: [{ food_id: 'arroz', grams: 100 }, { food_id: 'frango', grams: 80 }] });
    expect(saved.data).toBe(2);
    const items = await db.from('menu_items').select('*').eq('menu_id', 'm1').eq('clinic_id', clinic).order('position');
    expect(items.data).toEqual([
      { food_id: 'arroz', grams: 100, menu_id: 'm1', position: 0, clinic_id: clinic },
      { food_id: 'frango', grams: 80, menu_id: 'm1', position: 1, clinic_id: clinic },
    ]);
  });

  it('answers 406 PGRST116 for a single row that is not there, and merges an offline update', async () => {
    const db = clientOn(server);
    await db.from('patients').select('*').eq('id', 'p-antigo').single();
    await cachedReadOf('patients');
    server.setReachable(false);
    const created = await db.from('patients').insert({ clinic_id: clinic, name: 'Amora' }).select('id').single();
    const none = await db.from('patients').select('*').eq('id', created.data?.id).eq('name', 'Outro').single();
    expect(none.status).toBe(406);
    expect(none.error?.code).toBe('PGRST116');
    await db.from('patients').update({ name: 'Bolt Jr' }).eq('id', 'p-antigo');
    const changed = await db.from('patients').select('*').eq('id', 'p-antigo').single();
    expect(changed.data).toMatchObject({ id: 'p-antigo', name: 'Bolt Jr' });
  });

  it('fails a write that cannot wait (a prescription) and a read never seen', async () => {
    const db = clientOn(server);
    server.setReachable(false);
    const prescription = await db.from('prescriptions').insert({ clinic_id: clinic, text: 'x' });
    expect(prescription.error).not.toBeNull();
    const unseen = await db.from('foods').select('*').retry(false);
    expect(unseen.error).not.toBeNull();
    expect(await entriesOf(userId)).toEqual([]);
  });
});

describe('synthetic answers of queued writes', () => {
  const send = (server: FakeServer): FetchFunction =>
    createPipelineFetch({ network: server.network, refreshSession: async () => null, offlineStep: createOfflineStep({ active: () => true }) });
  const headers = (extra: Record<string, string>) => ({ Authorization: `Bearer ${tokenFor(userId)}`, 'Content-Type': 'application/json', ...extra });
  const single = { Accept: 'application/vnd.pgrst.object+json' };
  const rows = { Prefer: 'return=representation' };

  const cases = [
    { name: 'insert, nothing asked back', method: 'POST', path: '/rest/v1/tutors', extra: {}, body: { name: 'Ana' }, status: 201, answer: null },
    { name: 'insert, rows asked back', method: 'POST', path: '/rest/v1/tutors', extra: rows, body: [{ name: 'Ana' }], status: 201, answer: [{ name: 'Ana' }] },
    { name: 'insert, one object asked back', method: 'POST', path: '/rest/v1/tutors', extra: { ...rows, ...single }, body: { name: 'Ana' }, status: 201, answer: { name: 'Ana' } },
    { name: 'update, nothing asked back', method: 'PATCH', path: '/rest/v1/tutors?id=eq.t1', extra: {}, body: { name: 'Bia' }, status: 204, answer: null },
    { name: 'update, one object asked back', method: 'PATCH', path: '/rest/v1/tutors?id=eq.t1', extra: { ...rows, ...single }, body: { name: 'Bia' }, status: 200, answer: { id: 't1', name: 'Bia' } },
    { name: 'menu items', method: 'POST', path: '/rest/v1/rpc/save_menu_items', extra: {}, body: { p_menu_id: 'm', p_items: [{}, {}, {}] }, status: 200, answer: 3 },
  ];

  it.each(cases)('$name', async ({ method, path, extra, body, status, answer }) => {
    server.setReachable(false);
    const response = await send(server)(serverAddress + path, { method, headers: headers(extra), body: JSON.stringify(body) });
    expect(response.status).toBe(status);
    expect(response.headers.get('x-pd-fila')).toBe('1');
    const text = await response.text();
    if (answer === null) return expect(text).toBe('');
    const value: unknown = JSON.parse(text);
    expect(value).toMatchObject(answer as object);
    const first = (Array.isArray(value) ? value[0] : value) as Record<string, unknown>;
    if (typeof answer === 'object') expect(first).toEqual(expect.objectContaining({ created_at: expect.any(String), updated_at: expect.any(String) }));
  });

  it('answers a cached read as stored, marked with x-pd-offline', async () => {
    const fetch = send(server);
    const init = { headers: headers({ Accept: 'application/json' }) };
    await fetch(`${serverAddress}/rest/v1/patients?select=*`, init);
    await cachedReadOf('patients');
    server.setReachable(false);
    const answer = await fetch(`${serverAddress}/rest/v1/patients?select=*`, init);
    expect(answer.headers.get('x-pd-offline')).toMatch(/^\d{4}-\d\d-\d\dT/);
    expect(await answer.json()).toEqual(server.rows('patients'));
  });

  it('rethrows an aborted request without queueing it', async () => {
    const controller = new AbortController();
    controller.abort();
    const aborting: FetchFunction = async () => {
      throw new DOMException('aborted', 'AbortError');
    };
    const fetch = createPipelineFetch({ network: aborting, refreshSession: async () => null, offlineStep: createOfflineStep({ active: () => true }) });
    await expect(fetch(`${serverAddress}/rest/v1/tutors`, { method: 'POST', headers: headers({}), body: '{"name":"Ana"}', signal: controller.signal })).rejects.toThrow('aborted');
    expect(offlineState().offline).toBe(false);
    expect(await entriesOf(userId)).toEqual([]);
  });

  it('passes requests through untouched when the step is off', async () => {
    const fetch = createPipelineFetch({ network: server.network, refreshSession: async () => null, offlineStep: createOfflineStep({ active: () => false }) });
    await fetch(`${serverAddress}/rest/v1/tutors`, { method: 'POST', headers: headers({}), body: '{"name":"Ana"}' });
    expect(server.sent[0]?.body).toBe('{"name":"Ana"}');
  });
});
