import { describe, expect, it } from 'vitest';
import { countryRegions, fallbackCountryNames } from './countries';
import { chooseLanguage, documentLanguageTag } from './language';
import { createLocalization } from './localization';
import { spanishDictionary } from './spanishFiles';

const es = createLocalization({ language: 'es', dictionary: spanishDictionary(), regionNames: null });
const pt = createLocalization({ language: 'pt', regionNames: null });

describe('language at start-up', () => {
  it.each([
    ['es', 'pt-BR', 'es'],
    ['pt', 'es-AR', 'pt'],
    ['en', 'es-MX', 'es'],
    ['en', 'en-US', 'pt'],
    [null, 'ES', 'es'],
    [null, 'es', 'es'],
    [null, 'est', 'pt'],
    [null, 'pt-ES', 'pt'],
    [null, undefined, 'pt'],
  ] as const)('stored %s, browser %s → %s', (stored, browser, expected) => {
    expect(chooseLanguage(stored, browser)).toBe(expected);
  });

  it('names the document language', () => {
    expect([documentLanguageTag('es'), documentLanguageTag('pt')]).toEqual(['es', 'pt-BR']);
  });
});

describe('the built-in Spanish dictionary', () => {
  it.each([
    ['Principais países', undefined, 'Países principales'],
    ['Um texto sem entrada', undefined, 'Um texto sem entrada'],
    ['Marcados: {list}', { list: 'Brasil, Chile' }, 'Marcados: Brasil, Chile'],
    ['Ver mais países ({n})', { n: 12 }, 'Ver más países (12)'],
  ])('translates %j', (text, values, expected) => {
    expect(es.translate(text, values)).toBe(expected);
  });

  it.each([
    ...countryRegions.map((region) => region.title),
    ...Object.values(fallbackCountryNames),
    'Idioma',
    'Países onde é vendido',
    'Ver menos',
    'Nenhum país marcado. Passe o mouse na bandeira para ver o nome.',
    'idade não informada',
    'menos de 1 mês',
    '1 dia',
    '{n} dias',
    '1 mês',
    '{n} meses',
    '{y} anos',
    '{y} anos e 1 mês',
    '{y} anos e {r} meses',
  ])('has a Spanish entry for %j', (text) => {
    expect(spanishDictionary().has(text)).toBe(true);
  });

  it('leaves Portuguese as written', () => {
    expect(pt.translate('Principais países')).toBe('Principais países');
  });
});

describe('Spanish companion columns', () => {
  it.each([
    [es, ['id, name', 'name', 'notes'], 'id, name, name_es, notes_es'],
    [es, ['id, name'], 'id, name'],
    [pt, ['id, name', 'name'], 'id, name'],
  ] as const)('spanishColumns %#', (localization, [list, ...columns], expected) => {
    expect(localization.spanishColumns(list, ...columns)).toBe(expected);
  });

  type Row = { name: string; name_es?: string | string[] | null; tags: string[]; tags_es?: string[] };
  it.each<[string, Row, Partial<Row>]>([
    ['present companion wins', { name: 'Frango', name_es: 'Pollo', tags: [] }, { name: 'Pollo' }],
    ['blanks only keep the source', { name: 'Frango', name_es: '  ', tags: [] }, { name: 'Frango' }],
    ['empty text keeps the source', { name: 'Frango', name_es: '', tags: [] }, { name: 'Frango' }],
    ['null keeps the source', { name: 'Frango', name_es: null, tags: [] }, { name: 'Frango' }],
    ['missing keeps the source', { name: 'Frango', tags: [] }, { name: 'Frango' }],
    ['empty list keeps the source', { name: 'Frango', tags: ['a'], tags_es: [] }, { tags: ['a'] }],
    ['a list companion wins', { name: 'Frango', tags: ['a'], tags_es: ['b'] }, { tags: ['b'] }],
  ])('preferSpanish: %s', (_case, row, expected) => {
    const result = es.preferSpanish(row, 'name', 'tags');
    expect(result).toMatchObject(expected);
    expect(result).not.toBe(row);
    expect(row.name).toBe('Frango');
  });

  it('preferSpanish leaves Portuguese rows alone', () => {
    const row = { name: 'Frango', name_es: 'Pollo' };
    expect(pt.preferSpanish(row, 'name')).toBe(row);
  });

  it.each([
    [es, { name: 'Vira-lata', name_es: 'Mestizo' }, 'Mestizo'],
    [es, { name: 'Vira-lata', name_es: ' ' }, 'Vira-lata'],
    [es, [{ name: 'Poodle', name_es: null }], 'Poodle'],
    [pt, { name: 'Vira-lata', name_es: 'Mestizo' }, 'Vira-lata'],
    [es, null, ''],
  ] as const)('breedDisplayName %#', (localization, breed, expected) => {
    expect(localization.breedDisplayName(breed)).toBe(expected);
  });

  it('reads breed names with the Spanish column only in Spanish', () => {
    expect([es.breedSelect(), pt.breedSelect()]).toEqual(['breeds(name, name_es)', 'breeds(name)']);
  });
});

describe('localizeExplanation', () => {
  it.each([
    ['Filhotes', 'Filhotes'],
    ['filhotes', 'cachorros'],
    ['Filhote: fase de crescimento', 'Cachorro: fase de crecimiento'],
    ['Cão: 95 × peso^0,75 (sistema antigo)', 'Perro: 95 × peso^0,75 (sistema anterior)'],
    ['cão e Cão; cãozinho e Cãozinho', 'perro e Perro; cãozinho e Cãozinho'],
    ['gestação, gestações, lactação.', 'gestación, gestações, lactancia.'],
    ['subfilhote filhote_x filhote2', 'subfilhote filhote_x filhote2'],
    ['FILHOTE', 'FILHOTE'],
    [
      'Fator energia informado. Informe a semana de lactação e o número de filhotes no cadastro para o cálculo completo.',
      'Factor de energía informado. Informe la semana de lactancia y el número de cachorros en el registro para el cálculo completo.',
    ],
    ['Cão: fator de atividade do cadastro 110', 'Perro: factor de actividad del registro 110'],
    ['Informado pelo veterinário', 'Informado por el veterinario'],
    ['', ''],
  ])('%j', (text, expected) => {
    expect(es.localizeExplanation(text)).toBe(expected);
  });

  it('keeps Portuguese explanations', () => {
    expect(pt.localizeExplanation('Cão filhote')).toBe('Cão filhote');
  });
});

describe('countryName', () => {
  const echo = { of: (code: string) => code };
  const broken = {
    of: (): string => {
      throw new RangeError('invalid');
    },
  };
  const cases = [
    ['platform name', createLocalization({ language: 'pt', regionNames: { of: () => 'Brasil (plataforma)' } }), 'BR', 'Brasil (plataforma)'],
    ['no service: fallback table', pt, 'DE', 'Alemanha'],
    ['service echoes the code: fallback table', createLocalization({ language: 'pt', regionNames: echo }), 'XK', 'Kosovo'],
    ['service throws: fallback table', createLocalization({ language: 'pt', regionNames: broken }), 'ES', 'Espanha'],
    ['unknown everywhere: the code', pt, 'QQ', 'QQ'],
    ['fallback name in Spanish', es, 'DE', 'Alemania'],
  ] as const;
  it.each(cases)('%s', (_case, localization, code, expected) => {
    expect(localization.countryName(code)).toBe(expected);
  });

  it('uses the platform names in the page language', () => {
    expect(createLocalization({ language: 'es' }).countryName('DE')).toBe('Alemania');
    expect(createLocalization({ language: 'pt' }).countryName('DE')).toBe('Alemanha');
  });
});
