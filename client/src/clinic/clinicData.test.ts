import { expect, test } from 'vitest';
import { clinicChanges } from './clinicData';

test('clinic data are saved trimmed, empty ones as nothing', () => {
  expect(clinicChanges({ name: '  Clínica Sol ', document: ' ', phone: ' (11) 3333-4444 ', email: '' }))
    .toEqual({ name: 'Clínica Sol', document: null, phone: '(11) 3333-4444', email: null });
});
