import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { CountryPicker } from './CountryPicker';
import { LanguageSelector } from './LanguageSelector';

// Rendered as the page renders them (in Portuguese outside a browser), read as text and attributes.
describe('CountryPicker', () => {
  const render = (value: string[]) => renderToStaticMarkup(<CountryPicker value={value} onChange={() => {}} />);

  it('lists the main countries by name with the chosen ones pressed', () => {
    const html = render(['BR', 'MX']);
    const buttons = [...html.matchAll(/title="([^"]+)" aria-pressed="(true|false)"/g)].map((m) => `${m[1]}:${m[2]}`);
    expect(buttons).toEqual([
      'Argentina:false', 'Brasil:true', 'Chile:false', 'Colômbia:false', 'Equador:false',
      'Peru:false', 'Portugal:false', 'Uruguai:false', 'México:true',
    ]);
    expect(html).toContain('<legend>Países onde é vendido</legend>');
    expect(html).toContain('Principais países');
    expect(html).toContain('Ver mais países (116)');
    expect(html).toContain('Marcados: Brasil, México');
  });

  it('says when nothing is chosen', () => {
    expect(render([])).toContain('Nenhum país marcado. Passe o mouse na bandeira para ver o nome.');
  });
});

describe('LanguageSelector', () => {
  it('is labelled "Idioma" and shows the current language', () => {
    const html = renderToStaticMarkup(<LanguageSelector />);
    expect(html).toMatch(/<label[^>]*>Idioma<\/label>/);
    expect(html).toMatch(/<option value="pt"[^>]*selected=""[^>]*>Português<\/option>/);
    expect(html).toMatch(/<option value="es"[^>]*>Español<\/option>/);
  });
});
