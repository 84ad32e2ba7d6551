import { describe, expect, test } from 'vitest';
import { clinicRoutes, matchRoute, screenFor, type RouteEntry, type ScreenModule } from './routes';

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

describe('screen of a route', () => {
  test('a route without a screen has none, so the shell shows its placeholder', () => {
    expect(screenFor({ pattern: '/x', screen: 'Tela x' })).toBeNull();
  });

  test('a route with a screen gets one lazy component, kept across renders, loaded only when shown', () => {
    let loads = 0;
    const entry: RouteEntry = {
      pattern: '/x',
      screen: 'Tela x',
      load: () => {
        loads += 1;
        return Promise.resolve<ScreenModule>({ default: () => null });
      },
    };
    const screen = screenFor(entry);
    expect(screen).not.toBeNull();
    expect(screenFor(entry)).toBe(screen);
    expect(loads).toBe(0);
  });
});
