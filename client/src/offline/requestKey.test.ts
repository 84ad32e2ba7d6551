import { describe, expect, it } from 'vitest';
import { queueableWrite } from './queueableWrites';
import { requestKey } from './requestKey';
import { requestParts } from './requestParts';
import { tokenFor } from './testServer';
import { tokenUser } from './tokenUser';

const base = 'https://servidor.test';

describe('request keys', () => {
  const cases: Array<{ name: string; method: string; path: string; headers: Record<string, string>; body: string | undefined; key: string | null }> = [
    { name: 'table read', method: 'GET', path: '/rest/v1/patients?select=*&id=eq.1', headers: { Accept: 'application/vnd.pgrst.object+json', Prefer: 'count=exact' }, body: undefined, key: 'GET /rest/v1/patients?select=*&id=eq.1 application/vnd.pgrst.object+json count=exact' },
    { name: 'count without headers', method: 'HEAD', path: '/rest/v1/menus?select=id', headers: {}, body: undefined, key: 'HEAD /rest/v1/menus?select=id  ' },
    { name: 'start-up procedure', method: 'POST', path: '/rest/v1/rpc/am_food_editor', headers: {}, body: '{}', key: 'POST /rest/v1/rpc/am_food_editor {}' },
    { name: 'other procedure', method: 'POST', path: '/rest/v1/rpc/my_features', headers: {}, body: '{}', key: null },
    { name: 'table write', method: 'POST', path: '/rest/v1/patients', headers: {}, body: '{}', key: null },
    { name: 'not the REST service', method: 'GET', path: '/storage/v1/object/x', headers: {}, body: undefined, key: null },
  ];

  it.each(cases)('$name', async ({ method, path, headers, body, key }) => {
    expect(requestKey(await requestParts(base + path, { method, headers, body }))).toBe(key);
  });
});

describe('queueable writes', () => {
  const cases = [
    { method: 'POST', path: '/rest/v1/patients', prefer: '', write: { kind: 'insert', table: 'patients' } },
    { method: 'PATCH', path: '/rest/v1/menus?id=eq.1', prefer: '', write: { kind: 'update', table: 'menus' } },
    { method: 'PATCH', path: '/rest/v1/patient_weights?id=eq.1', prefer: '', write: null },
    { method: 'DELETE', path: '/rest/v1/patients?id=eq.1', prefer: '', write: null },
    { method: 'POST', path: '/rest/v1/prescriptions', prefer: '', write: null },
    { method: 'POST', path: '/rest/v1/tutors?on_conflict=cpf', prefer: 'resolution=merge-duplicates', write: null },
    { method: 'POST', path: '/rest/v1/rpc/save_menu_items', prefer: '', write: { kind: 'procedure', table: 'save_menu_items' } },
  ];

  it.each(cases)('$method $path', async ({ method, path, prefer, write }) => {
    expect(queueableWrite(await requestParts(base + path, { method, headers: { Prefer: prefer }, body: '{}' }))).toEqual(write);
  });
});

describe('user of a request', () => {
  const user = '7d1c2a52-4f7e-4a5b-9c1e-2b3d4e5f6a7b';
  it.each([
    { name: 'a user token', header: `Bearer ${tokenFor(user)}`, user },
    { name: 'a subject that is not a UUID', header: `Bearer ${tokenFor('service')}`, user: null },
    { name: 'the public key', header: 'Bearer sb_publishable_abc', user: null },
    { name: 'no header', header: null, user: null },
  ])('$name', ({ header, user: expected }) => {
    expect(tokenUser(header)).toBe(expected);
  });
});
