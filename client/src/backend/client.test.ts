import { describe, expect, it } from 'vitest';
import { backendAddress } from './client';

describe('backendAddress', () => {
  const cases = [
    { setting: 'https://api.pradelo.test', page: { protocol: 'https:', origin: 'https://app.test' }, address: 'https://api.pradelo.test' },
    { setting: '', page: { protocol: 'https:', origin: 'https://app.test' }, address: 'https://app.test' },
    { setting: '', page: { protocol: 'http:', origin: 'http://127.0.0.1:8080' }, address: 'http://127.0.0.1:8080' },
    { setting: '', page: { protocol: 'pradelo:', origin: 'pradelo://app' }, address: 'http://127.0.0.1:8080' },
    { setting: '', page: null, address: 'http://127.0.0.1:8080' },
  ];

  it.each(cases)('$page.origin with "$setting"', ({ setting, page, address }) => {
    expect(backendAddress(setting, page)).toBe(address);
  });
});
