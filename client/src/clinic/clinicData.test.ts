import { expect, test, vi } from 'vitest';
import { clinicChanges, logoRefusal, requirementStandards, replaceLogo, timeZoneChoices, type LogoStore } from './clinicData';

test('clinic data are saved trimmed, empty ones as nothing', () => {
  expect(clinicChanges({ name: '  Clínica Sol ', document: ' ', phone: ' (11) 3333-4444 ', email: '', timeZone: ' America/Manaus ' }))
    .toEqual({ name: 'Clínica Sol', document: null, phone: '(11) 3333-4444', email: null, time_zone: 'America/Manaus' });
});

test('the standard requirement table: kept when left blank, offered from the profiles\' names', () => {
  expect(clinicChanges({ name: 'Sol', document: '', phone: '', email: '', timeZone: '', requirementStandard: ' NRC 2006 ' })).toMatchObject({ requirement_standard: 'NRC 2006' });
  expect(clinicChanges({ name: 'Sol', document: '', phone: '', email: '', timeZone: '', requirementStandard: ' ' })).not.toHaveProperty('requirement_standard');
  expect(requirementStandards(['FEDIAF 2025 · Cão adulto', 'AAFCO 2014 · Gato adulto', 'FEDIAF 2025 · Gato filhote'], 'NRC 2006')).toEqual(['AAFCO 2014', 'FEDIAF 2025', 'NRC 2006']);
});

test('the time zones offered keep the current one and the Americas', () => {
  expect(timeZoneChoices('Asia/Tokyo', ['America/Manaus', 'Asia/Tokyo', 'Europe/Madrid', 'Europe/Paris'])).toEqual([
    'America/Manaus', 'America/Sao_Paulo', 'Asia/Tokyo', 'Europe/Madrid',
  ]);
});

test.each([
  [{ type: 'image/gif', size: 10 }, 'Envie uma imagem PNG, JPG ou WEBP.'],
  [{ type: 'image/png', size: 5 * 1024 * 1024 }, 'A imagem pode ter até 4 MB.'],
  [{ type: 'image/png', size: 3 * 1024 * 1024 }, null],
  [{ type: 'image/webp', size: 4 * 1024 * 1024 }, null],
])('logo %j → %s', (file, refusal) => {
  expect(logoRefusal(file)).toBe(refusal);
});

function store(setPath: LogoStore['setPath']) {
  const upload = vi.fn(async () => ({ error: null }));
  const remove = vi.fn(async () => ({}));
  return { upload, remove, store: { bucket: { upload, remove }, currentPath: async () => 'c1/logo/logo-1.png', setPath } satisfies LogoStore };
}

test('a new logo replaces the old one, removed after the row points at the new', async () => {
  const { upload, remove, store: logos } = store(async () => true);
  const file = new Blob(['png'], { type: 'image/png' });
  expect(await replaceLogo('c1', file, logos, 2000)).toBe('c1/logo/logo-2000.png');
  expect(upload).toHaveBeenCalledWith('c1/logo/logo-2000.png', file, { contentType: 'image/png', upsert: false });
  expect(remove).toHaveBeenCalledWith(['c1/logo/logo-1.png']);
});

test.each([
  ['no row changed', async () => false],
  ['the update failed', async () => { throw new Error('rede'); }],
])('when %s, the just-uploaded logo is removed and the old one kept', async (_name, setPath) => {
  const { remove, store: logos } = store(setPath);
  await expect(replaceLogo('c1', new Blob(['x'], { type: 'image/jpeg' }), logos, 3000)).rejects.toThrow();
  expect(remove.mock.calls).toEqual([[['c1/logo/logo-3000.jpg']]]);
});
