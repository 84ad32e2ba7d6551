// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { PrintButtons } from './PrintButtons';
import { buttonNamed, click, render } from './testRender';

const windowsAgent = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36';

// The Windows program's side of the bridge, answering the PDF command as scripted.
function installWindowsHost(pdfAnswer: () => Promise<unknown>): string[] {
  const calls: string[] = [];
  Object.defineProperty(navigator, 'userAgent', { value: windowsAgent, configurable: true });
  Object.defineProperty(window, '__PRADELO__', {
    configurable: true,
    value: {
      invoke: (command: string, args: { nome?: string } = {}) => {
        calls.push(args.nome === undefined ? command : `${command}: ${args.nome}`);
        return command === 'salvar_pdf' ? pdfAnswer() : Promise.resolve(null);
      },
      channel: () => ({ __channel: 0 }),
    },
  });
  return calls;
}

describe('PrintButtons', () => {
  let unmount: () => Promise<void> = async () => {};
  const originalAgent = navigator.userAgent;
  beforeEach(() => {
    document.body.innerHTML = '';
    document.title = 'Cardápio de Rex';
  });
  afterEach(async () => {
    await unmount();
    delete (window as { __PRADELO__?: unknown }).__PRADELO__;
    Object.defineProperty(navigator, 'userAgent', { value: originalAgent, configurable: true });
  });

  const labels: Array<[string | undefined, string]> = [
    [undefined, 'Imprimir ou salvar em PDF'],
    ['Imprimir receita', 'Imprimir receita'],
  ];
  it.each(labels)('outside the Windows program one button: %s', async (label, shown) => {
    ({ unmount } = await render(<PrintButtons label={label} />));
    expect(Array.from(document.querySelectorAll('button'), (button) => button.textContent)).toEqual([shown]);
  });

  const answers: Array<[string, () => Promise<unknown>, string[], string | null]> = [
    ['saved', () => Promise.resolve('C:\\Users\\vet\\Cardápio de Rex.pdf'), ['salvar_pdf: Cardápio de Rex'], 'PDF salvo em C:\\Users\\vet\\Cardápio de Rex.pdf'],
    ['cancelled', () => Promise.resolve('cancelado'), ['salvar_pdf: Cardápio de Rex'], null],
    ['host without the command prints instead', () => Promise.reject('Command salvar_pdf not found'), ['salvar_pdf: Cardápio de Rex', 'imprimir_sistema'], null],
    [
      'failure',
      () => Promise.reject('disco cheio'),
      ['salvar_pdf: Cardápio de Rex'],
      'Não deu para salvar o PDF (disco cheio). Use "Imprimir" e escolha "Microsoft Print to PDF".',
    ],
  ];
  it.each(answers)('Windows program, PDF %s', async (_name, pdfAnswer, commands, message) => {
    const calls = installWindowsHost(pdfAnswer);
    ({ unmount } = await render(<PrintButtons />));
    expect(Array.from(document.querySelectorAll('button'), (button) => button.textContent)).toEqual(['Salvar em PDF', 'Imprimir']);
    await click(buttonNamed('Salvar em PDF'));
    expect(calls).toEqual(commands);
    expect(document.querySelector('.pd-alert')?.textContent ?? null).toBe(message);
    expect(buttonNamed('Salvar em PDF')?.disabled).toBe(false);
  });
});
