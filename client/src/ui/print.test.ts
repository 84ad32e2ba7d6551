import { describe, expect, it } from 'vitest';
import { pdfFileName } from './PrintButtons';
import { showsBackLink, type PrintPageFacts } from './PrintToolbarStart';

describe('pdfFileName', () => {
  const cases: Array<[string | undefined, string, string]> = [
    ['Cardápio Rex', 'Pradelo', 'Cardápio Rex'],
    [undefined, 'Receita de Mia', 'Receita de Mia'],
    ['  ', 'Receita de Mia', 'Receita de Mia'],
    [undefined, '', 'Pradelo'],
  ];
  it.each(cases)('%s / title %s → %s', (fileName, title, name) => {
    expect(pdfFileName(fileName, title)).toBe(name);
  });
});

describe('showsBackLink', () => {
  const cases: Array<[string, PrintPageFacts, boolean]> = [
    ['desktop or mobile program', { appShell: true, hostname: 'app.pradelo.com.br', historyLength: 1 }, true],
    ['local server', { appShell: false, hostname: '127.0.0.1', historyLength: 1 }, true],
    ['localhost', { appShell: false, hostname: 'localhost', historyLength: 1 }, true],
    ['a .localhost name', { appShell: false, hostname: 'pradelo.localhost', historyLength: 1 }, true],
    ['hosted tab opened for printing', { appShell: false, hostname: 'app.pradelo.com.br', historyLength: 1 }, false],
    ['hosted web app, reached from a screen', { appShell: false, hostname: 'app.pradelo.com.br', historyLength: 4 }, true],
    ['a name merely containing localhost', { appShell: false, hostname: 'localhost.example.org', historyLength: 1 }, false],
  ];
  it.each(cases)('%s → %s', (_name, page, back) => {
    expect(showsBackLink(page)).toBe(back);
  });
});
