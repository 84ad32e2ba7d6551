// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { spanishDictionary } from '../i18n/spanishFiles';
import { helpTips } from './helpTips';

describe('help tips', () => {
  it('every label and tip has its Spanish text', () => {
    const dictionary = spanishDictionary();
    const missing = [...helpTips].flat().filter((text) => !dictionary.has(text));
    expect(missing).toEqual([]);
  });

  const spanishLabels: Array<[string, string]> = [
    ['Peso actual (kg)', 'Peso atual (kg)'],
    ['Nacimiento o edad', 'Nascimento ou idade'],
    ['N.º de cachorros', 'Nº de filhotes'],
  ];
  it.each(spanishLabels)('a Spanish label %s finds the tip of %s', async (spanish, source) => {
    localStorage.setItem('pd-lang', 'es');
    vi.resetModules();
    try {
      // As at start-up: the Spanish page loads its dictionaries before anything is shown.
      await (await import('../i18n')).startLanguage();
      const { helpTipFor } = await import('./helpTips');
      expect(helpTipFor(spanish)).toBe(helpTips.get(source));
    } finally {
      localStorage.removeItem('pd-lang');
      vi.resetModules();
    }
  });

  it('a label without a tip has none', async () => {
    const { helpTipFor } = await import('./helpTips');
    expect(helpTipFor('Nome do paciente')).toBeUndefined();
  });
});
