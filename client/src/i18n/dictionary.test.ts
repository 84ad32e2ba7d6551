import { describe, expect, it } from 'vitest';
import { fillPlaceholders, mergeNamespaces, reverseDictionary } from './dictionary';
import { createLocalization } from './localization';

describe('fillPlaceholders', () => {
  it.each([
    ['every occurrence of a name', '{n} de {n}', { n: 3 }, '3 de 3'],
    ['a value holding a placeholder is not filled again', '{a} e {b}', { a: '{b}', b: 'x' }, '{b} e x'],
    ['the order of the values does not matter', '{a} e {b}', { b: '{a}', a: 'y' }, 'y e {a}'],
    ['a placeholder without a value stays', 'Olá {nome}, {resto}', { nome: 'Ana' }, 'Olá Ana, {resto}'],
    ['null and undefined count as no value', '{a}/{b}', { a: null, b: undefined }, '{a}/{b}'],
    ['numbers and zero become text', '{n} itens', { n: 0 }, '0 itens'],
    ['names from the object prototype are not values', '{toString}', {}, '{toString}'],
    ['a value with "$&" is taken literally', '{v}', { v: 'R$& 5' }, 'R$& 5'],
  ])('%s', (_case, text, values, expected) => {
    expect(fillPlaceholders(text, values)).toBe(expected);
  });
});

describe('mergeNamespaces', () => {
  it('takes files in file-name order, the later file winning, whatever the given order', () => {
    const merged = mergeNamespaces({
      './es/pacientes.json': { Receituário: 'de pacientes', Peso: 'Peso' },
      './es/cardapio.json': { Receituário: 'Recetario', Cão: 'Perro' },
      './es/pacientes-ordem.json': { Receituário: 'de pacientes-ordem' },
    });
    expect(merged.get('Receituário')).toBe('de pacientes');
    expect(merged.get('Cão')).toBe('Perro');
    expect(merged.size).toBe(3);
  });

  it('skips values that are not text', () => {
    const merged = mergeNamespaces({ './es/a.json': { Bom: 7, Sim: 'Sí' }, './es/b.json': null });
    expect([...merged]).toEqual([['Sim', 'Sí']]);
  });
});

describe('reverseDictionary', () => {
  it('maps Spanish back to Portuguese, the later entry winning', () => {
    const reverse = reverseDictionary(
      new Map([
        ['Receita', 'Receta'],
        ['Receituário', 'Receta'],
        ['Peso', 'Peso'],
      ]),
    );
    expect(reverse.get('Receta')).toBe('Receituário');
    expect(reverse.get('Peso')).toBe('Peso');
  });
});

describe('translate', () => {
  const dictionary = new Map([
    ['Marcados: {list}', 'Marcados (es): {list}'],
    ['Olá {nome}', 'Hola {nome}'],
  ]);
  const cases = [
    ['pt', 'Olá {nome}', { nome: 'Ana' }, 'Olá Ana'],
    ['es', 'Olá {nome}', { nome: 'Ana' }, 'Hola Ana'],
    ['es', 'Sem entrada', undefined, 'Sem entrada'],
    ['es', 'Marcados: {list}', { list: 'Brasil, Chile' }, 'Marcados (es): Brasil, Chile'],
    ['es', 'Olá {nome} ', undefined, 'Olá {nome} '],
  ] as const;
  it.each(cases)('in %s, %j', (language, text, values, expected) => {
    expect(createLocalization({ language, dictionary }).translate(text, values)).toBe(expected);
  });

  it('looks up sources of Spanish texts only in Spanish', () => {
    const es = createLocalization({ language: 'es', dictionary });
    const pt = createLocalization({ language: 'pt', dictionary });
    expect(es.sourceText('Hola {nome}')).toBe('Olá {nome}');
    expect(es.sourceText('Desconocido')).toBe('Desconocido');
    expect(pt.sourceText('Hola {nome}')).toBe('Hola {nome}');
  });
});
