import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { StoolFields, VomitFields } from './DigestiveFields';

// The marked inputs of a rendered form, as "label" texts in page order.
function marked(html: string): string[] {
  return [...html.matchAll(/<input type="(?:radio|checkbox)"[^>]*checked=""[^>]*\/>\s*(?:<span>)?([^<]+)/g)].map((m) => m[1]!.trim());
}

describe('vomit and stool details', () => {
  it.each([
    ['vomit', <VomitFields data={{ vezes: 3, aspecto: 'espuma', cor: 'amarelo', quando: 'em_jejum', junto: ['capim', 'pelo'] }} set={() => {}} />,
      ['3', 'Espuma', 'Amarelo', 'Em jejum', 'Pelo', 'Capim ou planta']],
    ['stool', <StoolFields data={{ escala: null, cor: 'preta', volume: 'pouca', vezes: 2, esforco: true }} set={() => {}} />,
      ['Não vi', 'Preta', 'Pouca', '2', 'Fez força para sair']],
    ['stool, nothing chosen', <StoolFields data={{}} set={() => {}} />, []],
  ])('%s shows the stored codes as their answers', (_, form, answers) => {
    expect(marked(renderToStaticMarkup(form))).toEqual(answers);
  });

  it('asks the questions with their own radio groups, apart from the time choice', () => {
    const html = renderToStaticMarkup(<VomitFields data={{}} set={() => {}} />);
    for (const legend of ['Quantas vezes?', 'Como era?', 'Cor', 'Em relação à comida', 'Veio junto']) expect(html).toContain(`<legend>${legend}</legend>`);
    expect(html).not.toContain('name="quando"');
  });
});
