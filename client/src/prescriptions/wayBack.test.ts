import { describe, expect, it } from 'vitest';
import { backLinkOf, prescriptionPath } from './wayBack';

describe('the way back from the editor', () => {
  it.each([
    ['a menu', prescriptionPath('p1', 'r1', { kind: 'cardapio', menuId: 'm-1' }), { to: '/pacientes/p1/cardapios/m-1', label: 'Voltar ao cardápio' }],
    ['a plan', prescriptionPath('p1', 'r1', { kind: 'plano', planId: 'pl9' }), { to: '/pacientes/p1/planos/pl9', label: 'Voltar ao plano' }],
    ['nothing', prescriptionPath('p1', 'r1'), { to: '/pacientes/p1', label: 'Voltar ao paciente' }],
    ['a forged place', '/x?voltar=cardapio:../../conta', { to: '/pacientes/p1', label: 'Voltar ao paciente' }],
    ['an unknown kind', '/x?voltar=painel:abc', { to: '/pacientes/p1', label: 'Voltar ao paciente' }],
  ])('from %s', (_, path, expected) => {
    expect(backLinkOf(path.split('?')[1] ?? '', 'p1')).toEqual(expected);
  });
});
