// The gates' order, the code forms' answers and the terms form's checks (with the engine's
// document check).
import { beforeAll, describe, expect, it } from 'vitest';
import { documentCheck } from '../engine/documents';
import { loadEngine } from '../engine/loader';
import { chooseGate, type GateFacts } from '../shell/gateOrder';
import { afterCodeRequest, afterCodeVerify, codeInput, nextDeviceState } from './deviceConfirmation';
import { newDeviceId } from './deviceId';
import { termsProblem, type TermsForm } from './termsForm';

beforeAll(() => loadEngine());

const signedIn: GateFacts = {
  recovering: false, loadError: false, loading: false, signedIn: true, operatorNeedsFactor: false, platformAdmin: false,
  appShell: false, device: 'confirmed', clinicSelected: true, route: '/pacientes', terms: 'accepted',
};

describe('top-level gate', () => {
  it.each<[string, Partial<GateFacts>, string]>([
    ['confirmed computer, terms accepted', {}, 'shell'],
    ['first check still running', { device: 'checking' }, 'start'],
    ['computer not confirmed comes before the terms', { device: 'needed', terms: 'needed' }, 'device-confirmation'],
    ['the app shells never confirm a computer', { appShell: true, device: 'needed' }, 'shell'],
    ['operators skip both gates', { platformAdmin: true, device: 'needed', terms: 'needed' }, 'shell'],
    ['operator factor before the computer', { operatorNeedsFactor: true, device: 'needed' }, 'operator-factor'],
    ['terms being looked up', { terms: 'looking' }, 'start'],
    ['terms not accepted', { terms: 'needed' }, 'terms'],
    ['no clinic: clinic creation, without the terms', { clinicSelected: false, terms: 'needed' }, 'clinic-creation'],
    ['operators panel without a clinic', { clinicSelected: false, platformAdmin: true, route: '/painel' }, 'operators-shell'],
    ['signed out', { signedIn: false, device: 'needed' }, 'sign-in'],
  ])('%s', (_name, facts, screen) => {
    expect(chooseGate({ ...signedIn, ...facts })).toBe(screen);
  });
});

describe('computer confirmation', () => {
  it('keeps the state on a later error, shows the screen on a first one', () => {
    expect(nextDeviceState('checking', { failed: true })).toBe('needed');
    expect(nextDeviceState('confirmed', { failed: true })).toBe('confirmed');
    expect(nextDeviceState('confirmed', { answer: 'nao' })).toBe('needed');
    expect(nextDeviceState('needed', { answer: 'livre' })).toBe('confirmed');
  });

  it.each([
    ['livre', { kind: 'confirmed' }],
    ['autenticador', { kind: 'authenticator' }],
    ['limite', { kind: 'message', message: 'Muitos códigos pedidos na última hora. Espere um pouco e tente de novo.' }],
    ['enviado', { kind: 'mail' }],
    ['espere', { kind: 'form', message: 'Um código já foi enviado há menos de 1 minuto. Confira o e-mail (e a caixa de spam).' }],
  ])('request answer %s', (answer, step) => {
    expect(afterCodeRequest(answer)).toEqual(step);
  });

  it.each([
    ['ok', true, null, false],
    ['livre', true, null, false],
    ['errado', false, 'Código errado. Confira os 6 dígitos do e-mail.', false],
    ['tentativas', false, 'Muitas tentativas erradas. Peça um código novo.', true],
    ['vencido', false, 'Código vencido. Peça um código novo.', true],
  ])('verify answer %s', (answer, confirmed, message, closeForm) => {
    expect(afterCodeVerify(answer)).toEqual({ confirmed, message, closeForm });
  });

  it('keeps digits only, at most six; ids are w- and 32 hex digits', () => {
    expect(codeInput('12a 34-567')).toBe('123456');
    expect(newDeviceId()).toMatch(/^w-[0-9a-f]{32}$/);
  });
});

describe('terms form', () => {
  const valid: TermsForm = {
    country: 'BR', fullName: 'Rita Lima', document: '529.982.247-25', crmv: '', phone: '(11) 98888-7777', cep: '01310-100',
    address: 'Av. Paulista, 1000', city: 'São Paulo', state: 'SP', accepted: true,
  };
  const documentValid = (document: string) => documentCheck(document).valid;

  it.each<[string, Partial<TermsForm>, string | null]>([
    ['a valid CPF', {}, null],
    ['a valid CNPJ', { document: '11.222.333/0001-81' }, null],
    ['no country', { country: '' }, 'Escolha o país.'],
    ['short name', { fullName: 'Ri' }, 'Preencha o nome completo ou a razão social.'],
    ['CPF with a wrong digit', { document: '529.982.247-26' }, 'CPF ou CNPJ inválido. Confira os números.'],
    ['CPF with all digits equal', { document: '111.111.111-11' }, 'CPF ou CNPJ inválido. Confira os números.'],
    ['CNPJ with a wrong digit', { document: '11.222.333/0001-82' }, 'CPF ou CNPJ inválido. Confira os números.'],
    ['elsewhere, a short document', { country: 'PE', document: '12' }, 'Preencha o documento.'],
    ['Brazil, 9 phone digits', { phone: '119888877' }, 'Preencha o telefone com DDD.'],
    ['elsewhere, 8 phone digits', { country: 'PE', document: 'RUC 201', phone: '98887777', cep: '' }, null],
    ['16 phone digits', { phone: '1234567890123456' }, 'Preencha o telefone com DDD.'],
    ['CEP of 7 digits', { cep: '0131010' }, 'O CEP precisa ter 8 números.'],
    ['no state in Brazil', { state: '' }, 'Escolha o estado (UF).'],
    ['no region elsewhere', { country: 'CL', document: 'RUT 1', state: '' }, 'Preencha o estado ou a região.'],
    ['box unticked', { accepted: false }, 'Para continuar, marque que leu e aceita o contrato.'],
  ])('%s', (_name, change, problem) => {
    expect(termsProblem({ ...valid, ...change }, documentValid)).toBe(problem);
  });
});
