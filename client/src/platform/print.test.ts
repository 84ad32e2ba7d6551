import { describe, expect, it } from 'vitest';
import { lacksPdfCommand, savePdf } from './print';

describe('lacksPdfCommand', () => {
  const cases: Array<[string, boolean]> = [
    ['command salvar_pdf not found', true],
    ['Salvar_PDF: NOT FOUND', true],
    ['Command salvar_pdf not found', true],
    ['Command plugin:x|y not found', true],
    ['comando desconhecido: salvar_pdf (not found)', true],
    ['not found: salvar_pdf', false],
    ['Command not found', false],
    ['só no Windows', false],
    ['Permissão negada ao gravar o arquivo', false],
    ['salvar_pdf falhou', false],
  ];
  it.each(cases)('%s → %s', (error, lacking) => {
    expect(lacksPdfCommand(error)).toBe(lacking);
  });
});

describe('savePdf', () => {
  it('answers no result at once outside the Windows program', async () => {
    await expect(savePdf('Cardápio Rex')).resolves.toBeNull();
  });
});
