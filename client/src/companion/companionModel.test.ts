import { beforeAll, describe, expect, it } from 'vitest';
import { registrationReady } from '../engine/companion';
import { loadEngine } from '../engine/loader';
import { backStep, layerOrder, rememberPet, sentData, savedNotice, type Layer, type RememberedPet } from './companionModel';
import { reasonText } from './ownerTexts';

const pet = (token: string, name: string, clinic = 'Clínica Sol'): RememberedPet => ({ token: token.repeat(40), name, clinic, photo: null });

describe('remembered pets', () => {
  it.each([
    ['a new pet goes first', [pet('a', 'Rex')], pet('b', 'Mimi'), ['b:Mimi', 'a:Rex']],
    ['the same token replaces its entry', [pet('a', 'Rex'), pet('b', 'Mimi')], pet('b', 'Mimi'), ['b:Mimi', 'a:Rex']],
    ['the same pet of the same clinic from a new link replaces the old one', [pet('a', 'Rex'), pet('b', 'Mimi')], pet('c', 'Rex'), ['c:Rex', 'b:Mimi']],
    ['the same name at another clinic is another pet', [pet('a', 'Rex')], pet('c', 'Rex', 'Outra'), ['c:Rex', 'a:Rex']],
  ])('%s', (_, list, added, expected) => {
    expect(rememberPet(list, added).map((p) => `${p.token[0]}:${p.name}`)).toEqual(expected);
  });

  it('keeps at most 12, newest first', () => {
    const list = Array.from({ length: 12 }, (_, i) => pet(i.toString(16), `Pet ${i}`));
    const next = rememberPet(list, pet('f', 'Novo'));
    expect(next).toHaveLength(12);
    expect(next[0]!.name).toBe('Novo');
    expect(next.at(-1)!.name).toBe('Pet 10');
  });
});

describe('the back button', () => {
  it('closes the layers in their order, then returns to the first tab, then leaves', () => {
    const open = new Set<Layer>(['doc', 'pets', 'cropper', 'checkin', 'form']);
    const closed: string[] = [];
    for (;;) {
      const step = backStep(open, 'plano');
      if (!step) break;
      if ('tab' in step) {
        closed.push('hoje');
        break;
      }
      closed.push(step.close);
      open.delete(step.close);
    }
    expect(closed).toEqual([...layerOrder, 'hoje']);
    expect(backStep(new Set(), 'hoje')).toBeNull();
  });
});

describe('sent values', () => {
  it('drops empty values and lists but keeps the null stool scale', () => {
    expect(sentData({ escala: null, nota: '  ', cor: '', junto: [], sangue: false, vezes: 2, onde: ' pata ' }))
      .toEqual({ escala: null, vezes: 2, onde: 'pata' });
  });
});

describe('notices by level', () => {
  it.each([
    ['atencao', ['Vômito 2 vezes em 24 horas'], 'Registrado. A clínica vai ver este registro primeiro: Vômito 2 vezes em 24 horas.'],
    ['info', [], 'Registrado. A clínica vê na ficha de Rex.'],
  ] as const)('%s', (level, reasons, text) => {
    expect(savedNotice(level, reasons.map(reasonText), 'Rex')).toBe(text);
  });
});

describe('form readiness (engine)', () => {
  beforeAll(async () => {
    await loadEngine();
  });
  it.each([
    [{ kind: 'peso', data: { kg: '4,5' } }, true, 4.5],
    [{ kind: 'peso', data: { kg: '151' } }, false, undefined],
    [{ kind: 'peso', data: { kg: '0' } }, false, undefined],
    [{ kind: 'fezes', data: { escala: null } }, true, undefined],
    [{ kind: 'fezes', data: {} }, false, undefined],
    [{ kind: 'foto', data: {}, fileCount: 0 }, false, undefined],
    [{ kind: 'mensagem', data: { nota: 'a' } }, false, undefined],
    [{ kind: 'vomito', data: {} }, true, undefined],
  ] as const)('%j', (input, ready, kg) => {
    const answer = registrationReady(input as Parameters<typeof registrationReady>[0]);
    expect(answer.ready).toBe(ready);
    if (kg !== undefined) expect(answer.weightKg).toBe(kg);
  });
});
