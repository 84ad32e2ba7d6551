import { expect, test } from 'vitest';
import { contactLine, petsLine, tutorMatches, type TutorListRow } from './tutorList';

const joao: TutorListRow = {
  id: 't1',
  full_name: 'João Araújo',
  phone: '(11) 98888-7777',
  email: 'Joao@Clinica.com.br',
  patients: [
    { id: 'p1', name: 'Bóris', active: true },
    { id: 'p2', name: 'Mimi', active: false },
  ],
};

test.each([
  ['', true],
  ['  joao ', true],
  ['ARAUJO', true],
  ['98888-7777', true],
  ['(11) 9', true],
  ['11988887777', false],
  ['joao@clinica', true],
  ['boris', true],
  ['mimi', true],
  ['maria', false],
])('"%s" → %s', (query, expected) => expect(tutorMatches(joao, query)).toBe(expected));

test('contact and pets lines', () => {
  expect(contactLine(joao)).toBe('(11) 98888-7777 · Joao@Clinica.com.br');
  expect(contactLine({ phone: ' ', email: null })).toBeNull();
  expect(petsLine(joao)).toBe('Bóris');
  expect(petsLine({ patients: [{ id: 'x', name: 'Mimi', active: false }] })).toBeNull();
});
