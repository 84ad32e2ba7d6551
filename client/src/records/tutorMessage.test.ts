import { expect, test } from 'vitest';
import { linkMessage, normalizedPhone, whatsAppLink } from './tutorMessage';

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

test('the message greets the tutor by first name and names the printout, the pet and the clinic', () => {
  const link = 'https://app.pradelo.com.br/p/abc';
  expect(linkMessage({ tutorName: ' Ana  Souza ', kind: 'cardapio', petName: 'Thor', clinicName: 'Clínica Sol', link, storeUrl: 'https://loja/tutor' })).toBe(
    'Olá, Ana! Aqui está o cardápio de Thor, da Clínica Sol:\nhttps://app.pradelo.com.br/p/abc\n\n'
      + '📱 Android: baixe o app Pradelo Tutor na Google Play e depois toque no link acima: https://loja/tutor\n'
      + '🍎 iPhone: é só abrir o link acima.\n\n'
      + 'Tenha também o acompanhamento de Thor pelo app do tutor: cardápios, refeições e doses do dia, peso e recados para a clínica, tudo no mesmo link.\n\n'
      + 'Qualquer dúvida, é só responder esta mensagem.',
  );
});

test.each([
  ['receita', null, 'Olá! Aqui está a receita de Mia, da Clínica Sol:'],
  ['cardapio', '', 'Olá! Aqui está o cardápio de Mia, da Clínica Sol:'],
  ['plano_emagrecimento', 'Bia', 'Olá, Bia! Aqui está o plano alimentar de Mia, da Clínica Sol:'],
])('a %s for tutor %j opens with its own line', (kind, tutorName, first) => {
  expect(linkMessage({ tutorName, kind, petName: 'Mia', clinicName: 'Clínica Sol', link: 'L' }).split('\n')[0]).toBe(first);
});
