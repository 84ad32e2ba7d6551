import { describe, expect, test } from 'vitest';
import { readFeatures } from './features';
import { buildMemberships, chooseClinic } from './memberships';
import { signUpOutcome } from './screens/signInRules';

describe('memberships', () => {
  const rows = [
    { clinic_id: 'c1', role: 'admin', clinics: { name: 'Zoo Vet' } },
    { clinic_id: 'c2', role: 'auxiliar', clinics: { name: 'Ânima' } },
    { clinic_id: 'c3', role: 'dono', clinics: { name: 'clínica Bela' } },
    { clinic_id: 'c4', role: 'veterinario', clinics: null },
  ];

  test('sorted by name as in Portuguese, nameless clinics read "Clínica", unknown roles read-only', () => {
    const built = buildMemberships(rows);
    expect(built.map((item) => item.clinicName)).toEqual(['Ânima', 'Clínica', 'clínica Bela', 'Zoo Vet']);
    expect(built.find((item) => item.clinicId === 'c3')?.role).toBe('auxiliar');
  });

  test.each([
    ['c1', 'c1'],
    ['gone', 'c2'],
    [null, 'c2'],
  ])('stored clinic %s selects %s', (stored, expected) => {
    expect(chooseClinic(buildMemberships(rows), stored)?.clinicId).toBe(expected);
  });

  test('no membership selects nothing', () => expect(chooseClinic([], 'c1')).toBeNull());
});

describe('feature flags', () => {
  test.each([
    [null, { reviewer: false, on: [], testing: [] }],
    ['ok', { reviewer: false, on: [], testing: [] }],
    [{ reviewer: 'true', on: 'assistente' }, { reviewer: false, on: [], testing: [] }],
    [{ reviewer: true, on: ['assistente', 3], testing: ['formulador'] }, { reviewer: true, on: ['assistente'], testing: ['formulador'] }],
  ])('%j', (answer, expected) => expect(readFeatures(answer)).toEqual(expected));
});

describe('sign-up answers', () => {
  test.each([
    [{ user: { identities: [] }, session: null }, 'existing'],
    [{ user: { identities: [{ id: 'x' }] }, session: null }, 'confirm'],
    [{ user: { identities: [{ id: 'x' }] }, session: { access_token: 't' } }, 'signed-in'],
    [{ user: null, session: null }, 'confirm'],
  ])('%j → %s', (data, expected) => expect(signUpOutcome(data)).toBe(expected));
});
