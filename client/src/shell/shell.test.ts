import { describe, expect, test } from 'vitest';
import { initials } from './initials';
import { isActive, menuSections } from './navigation';
import { chooseTopLevel } from './topLevel';

describe('top-level page', () => {
  test.each([
    ['/v/ab12-cd34-ef', '', { kind: 'verification', code: 'AB12CD34EF' }],
    ['/', '#/v/AB12CD34EF56/', { kind: 'verification', code: 'AB12CD34EF56' }],
    ['/', '#/v/ab12', { kind: 'app' }],
    ['/p/' + 'a1'.repeat(20), '', { kind: 'companion', token: 'a1'.repeat(20) }],
    ['/', '#/p/' + 'A1'.repeat(20), { kind: 'app' }],
    ['/', '#/pacientes', { kind: 'app' }],
  ])('%s %s', (pathname, hash, expected) => expect(chooseTopLevel(pathname, hash)).toEqual(expected));
});

describe('account initials', () => {
  test.each([
    ['Maria da Silva', 'MS'],
    ['Ana', 'A'],
    ['', '?'],
    ['joao.pereira_santos@clinica.com.br', 'JP'],
    ['José e Dos Anjos', 'JA'],
    ['a b', 'A'],
    ['Élida Órfão', 'ÉÓ'],
  ])('%s → %s', (name, expected) => expect(initials(name)).toBe(expected));
});

describe('side menu', () => {
  const base = { clinicSelected: true, platformAdmin: false, reviewer: false, features: [] as string[] };

  test('entries follow the clinic, the flags and the operator status', () => {
    const paths = (context: typeof base) => menuSections(context).flatMap((section) => section.entries.map((entry) => entry.path));
    expect(paths(base)).toEqual(['/pacientes', '/agenda', '/alimentos', '/nutraceuticos', '/medicamentos', '/diretrizes', '/clinica']);
    expect(paths({ ...base, features: ['plano_tutor'] })).toContain('/app-tutor');
    expect(paths({ ...base, reviewer: true }).at(-1)).toBe('/aprovar');
    expect(paths({ ...base, clinicSelected: false, platformAdmin: true })).toEqual(['/painel']);
  });

  test('patients stay current under the owners, the agenda under follow-ups', () => {
    const [atendimento] = menuSections(base);
    const [patients, agenda] = atendimento!.entries;
    expect(isActive(patients!, '/tutores/1')).toBe(true);
    expect(isActive(agenda!, '/retornos')).toBe(true);
    expect(isActive(patients!, '/pacientesx')).toBe(false);
  });
});
