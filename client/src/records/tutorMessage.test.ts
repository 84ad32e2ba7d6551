import { expect, test } from 'vitest';
import { normalizedPhone, whatsAppLink } from './tutorMessage';

test.each([
  ['9876-5432', null], // 8 digits
  ['98765-4321', null], // 9 digits
  ['(11) 3456-7890', '551134567890'], // 10 digits
  ['(11) 98765-4321', '5511987654321'], // 11 digits: 13 with the country code
  ['+55 11 98765-4321', '5511987654321'],
  ['+1 415 555 0100 22', '1415555010022'],
  ['', null],
  [null, null],
])('phone %s → %s', (phone, expected) => {
  expect(normalizedPhone(phone)).toBe(expected);
});

test('the link carries the normalized phone and the URL-encoded text', () => {
  expect(whatsAppLink('(11) 98765-4321', 'Olá, Ana! 50% & "Rex"?\nAté', 'wa.me')).toBe(
    'https://wa.me/5511987654321?text=Ol%C3%A1%2C%20Ana!%2050%25%20%26%20%22Rex%22%3F%0AAt%C3%A9',
  );
  expect(whatsAppLink('9876-5432', 'Oi', 'wa.me')).toBe('https://wa.me/?text=Oi');
});
