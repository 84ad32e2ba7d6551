// @vitest-environment happy-dom
// The cleaning itself runs in the browser (DOMPurify needs a full DOM parser); here, the frame's
// own policy and how the page reads the link's status.
import { expect, test } from 'vitest';
import { linkState } from './companionData';
import { sheetDocument } from './sheetFrame';

test('the frame document carries its own policy that loads nothing from outside', () => {
  const source = sheetDocument('<p>oi</p>', 'pt-BR');
  expect(source).toContain(`<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src data:;`);
  expect(source).toContain('<html lang="pt-BR">');
});

test.each([
  ['ok', 'ok'], ['nao_encontrado', 'nao_encontrado'], ['expirado', 'expirado'], ['desativado', 'desativado'], ['outro', 'desativado'],
])('status %s reads as %s', (status, state) => {
  expect(linkState({ status })).toBe(state);
});
