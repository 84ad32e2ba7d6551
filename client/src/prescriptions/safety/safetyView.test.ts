import { expect, test } from 'vitest';
import type { DoseCapResult, PrescriptionAlert } from '../../engine/safety';
import { articleLink, intakeDecimals, orderedResults } from './safetyView';

const alert = (name: string, severity: PrescriptionAlert['severity']) => ({ name, severity }) as PrescriptionAlert;
const cap = (head: string, severity: DoseCapResult['severity']) => ({ head, severity }) as DoseCapResult;

test('caps come first within a severity, all by severity', () => {
  const results = orderedResults([alert('A', 'atencao'), alert('B', 'contraindicado')], [cap('Zinco', 'atencao'), cap('Ferro', 'evitar')]);
  expect(results.map((result) => (result.kind === 'cap' ? `cap ${result.cap.head}` : `alert ${result.alert.name}`))).toEqual([
    'alert B', 'cap Ferro', 'cap Zinco', 'alert A',
  ]);
});

test.each([
  ['https://doi.org/10.1/x', 'https://doi.org/10.1/x'],
  ['http://doi.org/10.1/x', null],
  ['javascript:alert(1)', null],
  ['não é endereço', null],
  [null, null],
])('article link %s → %s', (url, link) => {
  expect(articleLink(url)).toBe(link);
});

test.each([[150, 0], [12.5, 1], [0.5, 2]])('intake number %s has %s decimals', (value, decimals) => {
  expect(intakeDecimals(value)).toBe(decimals);
});
