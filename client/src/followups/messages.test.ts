import { expect, test } from 'vitest';
import { defaultMessages, fillMessage, messagesInUse, monthsSince, overridesToStore, periodLabel } from './messages';

const context = { tutorName: 'Ana Maria Souza', patientName: 'Rex', clinicName: 'Clínica Boa', detail: '2027-03-10', lastActivity: '2026-09-10', today: '2027-03-10' };

test('a message takes the tutor first name, the pet, the clinic, the months and the end date', () => {
  expect(fillMessage('{tutor}|{pet}|{clinica}|{meses}|{fim}|{outro}', context)).toBe('Ana|Rex|Clínica Boa|6 meses|10/03/2027|{outro}');
  expect(fillMessage(defaultMessages.retorno, { ...context, tutorName: null })).toMatch(/^Olá, tutor\(a\)! Aqui é da Clínica Boa\./);
  expect(fillMessage('{tutor} {fim}', { ...context, tutorName: '  ', detail: null })).toBe('tutor(a) ');
});

test.each([
  ['2027-03-01', '2027-03-10', 1], // at least one month
  ['2027-01-10', '2027-03-10', 2], // 59 days
  ['2026-03-10', '2027-03-10', 12], // 365 days ÷ 30.4
])('months from %s to %s: %i', (from, to, months) => {
  expect(monthsSince(from, to)).toBe(months);
});

test('periods read in months, 365 days as one year', () => {
  expect([60, 90, 180, 270, 365].map(periodLabel)).toEqual(['2 meses', '3 meses', '6 meses', '9 meses', '1 ano']);
});

test('only texts that differ from the default are stored; restoring the default removes one', () => {
  const texts = messagesInUse({ pesagem: 'Pese {pet}!', fase: '' });
  expect(texts.fase).toBe(defaultMessages.fase);
  expect(overridesToStore(texts)).toEqual({ pesagem: 'Pese {pet}!' });
  expect(overridesToStore({ ...texts, pesagem: defaultMessages.pesagem })).toEqual({});
});
