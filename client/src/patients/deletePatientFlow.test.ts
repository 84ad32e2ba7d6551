import { expect, test } from 'vitest';
import { sameName } from './deletePatientFlow';

test.each([
  ['  BORIS ', 'Bóris', true],
  ['bóris', 'Bóris', true],
  ['Joca', 'Jóca ', true],
  ['Boris2', 'Bóris', false],
  ['', 'Bóris', false],
])('"%s" against "%s" → %s', (typed, name, expected) => expect(sameName(typed, name)).toBe(expected));
