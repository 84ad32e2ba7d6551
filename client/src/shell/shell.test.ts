import { describe, expect, test } from 'vitest';
import { initials } from './initials';
import { isActive, menuSections } from './navigation';
import { clinicRoutes, matchRoute } from './routes';
import { chooseTopLevel } from './topLevel';

describe('route table', () => {
  test.each([
    ['/pacientes', '/pacientes', {}],
    ['/pacientes/novo', '/pacientes/novo', {}],
    ['/pacientes/abc', '/pacientes/:id', { id: 'abc' }],
    ['/pacientes/abc/', '/pacientes/:id', { id: 'abc' }],
    ['/pacientes/p1/prescricoes/imprimir-varias', '/pacientes/:id/prescricoes/imprimir-varias', { id: 'p1' }],
    ['/pacientes/p1/prescricoes/r9/imprimir', '/pacientes/:id/prescricoes/:rxId/imprimir', { id: 'p1', rxId: 'r9' }],
    ['/pacientes/p1/anamneses/comparar/a/b', '/pacientes/:id/anamneses/comparar/:antes/:depois', { id: 'p1', antes: 'a', depois: 'b' }],
    ['/alimentos/envios', '/alimentos/envios', {}],
    ['/alimentos/envios/e1', '/alimentos/envios/:id', { id: 'e1' }],
    ['/alimentos/importar', '/alimentos/importar', {}],
    ['/painel/x', '/painel/:id', { id: 'x' }],
  ])('%s is %s', (path, pattern, params) => {
    const match = matchRoute(path);
    expect(match?.entry.pattern).toBe(pattern);
    expect(match?.params).toEqual(params);
  });

  test.each(['/', '/nada', '/pacientes/a/b/c/d/e/f', '/pacientes//editar', '/alimentos/%E0%A4%A/editar/x'])(
    '%s is not a route, so the shell replaces it',
    (path) => expect(matchRoute(path)).toBeNull(),
  );

  test('every screen has a name to show while it is not built', () => {
    expect(clinicRoutes.every((entry) => entry.screen.length > 3)).toBe(true);
    expect(new Set(clinicRoutes.map((entry) => entry.pattern)).size).toBe(clinicRoutes.length);
  });
});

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
