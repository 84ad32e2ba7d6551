import { afterEach, describe, expect, it } from 'vitest';
import { setPageSessionRefresher } from '../backend/pipeline';
import spanish from '../i18n/es/core.json';
import { errorRules, errorText } from './errorText';

const expired =
  'Sua sessão expirou e não deu para renovar sozinha. Não feche esta tela: clique em "Salvar" de novo em alguns segundos. Se continuar, confira se a data e a hora do computador estão certas.';
const connectionLost =
  'Sua conexão com a conta caiu e esta ação não foi concluída. O que já estava salvo continua salvo. Feche e abra o Pradelo (ou clique em "Sair" e entre de novo) e repita a ação.';

describe('errorText', () => {
  afterEach(() => setPageSessionRefresher(null));

  const cases: Array<{ error: unknown; text: string }> = [
    { error: { message: 'Invalid login credentials' }, text: 'E-mail ou senha incorretos. Primeiro acesso ao Pradelo 2.0? Clique em "Criar conta" com o mesmo e-mail: a senha do sistema antigo não vale aqui.' },
    { error: new Error('Email not confirmed'), text: 'Confirme o seu e-mail pelo link que enviamos antes de entrar.' },
    { error: 'user ALREADY registered', text: 'Já existe uma conta com este e-mail. Use "Entrar".' },
    { error: 'Password should contain at least one character of each: abc', text: 'A senha precisa ter pelo menos uma letra minúscula, uma letra MAIÚSCULA e um número, e não pode ser uma senha comum. Exemplo: Lua1999cao' },
    { error: 'Password should be at least 8 characters.', text: 'A senha precisa ter pelo menos 8 caracteres.' },
    { error: 'Password is known to be weak and easy to guess', text: 'Essa senha é muito comum (aparece em listas de senhas vazadas) e foi recusada por segurança. Escolha outra, misturando letras e números, por exemplo o nome do pet com o ano e um símbolo.' },
    { error: 'pwned', text: 'Essa senha é muito comum (aparece em listas de senhas vazadas) e foi recusada por segurança. Escolha outra, misturando letras e números, por exemplo o nome do pet com o ano e um símbolo.' },
    { error: 'Email rate limit exceeded', text: 'Muitas tentativas seguidas. Espere um minuto e tente de novo.' },
    { error: { code: 'PGRST303', message: 'JWT expired' }, text: expired },
    // Two rules match: the earlier one wins.
    { error: 'JWT expired; permission denied for table patients', text: expired },
    { error: 'permission denied for sequence patients_seq', text: connectionLost },
    { error: 'permission denied for relation tutors', text: connectionLost },
    { error: 'permission denied to create role', text: 'permission denied to create role' },
    { error: new TypeError('Failed to fetch'), text: 'Sem conexão com o servidor. Verifique a internet.' },
    { error: 'NetworkError when attempting to fetch resource.', text: 'Sem conexão com o servidor. Verifique a internet.' },
    { error: 'new row violates row-level security policy for table "menus"', text: 'Você não tem permissão para esta ação nesta clínica.' },
    { error: 'violates check constraint "weight_kg_check"', text: 'O peso precisa ser maior que zero.' },
    { error: 'violates check constraint "body_score_check"', text: 'O escore corporal vai de 1 a 9.' },
    { error: 'Tutor sem telefone: confira o cadastro.', text: 'Tutor sem telefone: confira o cadastro.' },
    { error: 42, text: '42' },
  ];

  it.each(cases)('$error', ({ error, text }) => {
    expect(errorText(error)).toBe(text);
  });

  const refreshCases = [
    { text: 'permission denied for table patients', refreshes: 1 },
    { text: 'permission denied for relation patients', refreshes: 1 },
    { text: 'permission denied for function save_menu_items', refreshes: 0 },
    { text: 'Failed to fetch', refreshes: 0 },
  ];

  it.each(refreshCases)('renews the session in the background for "$text"', async ({ text, refreshes }) => {
    let calls = 0;
    setPageSessionRefresher(async () => {
      calls += 1;
      return 'new';
    });
    errorText(text);
    await new Promise((settle) => setTimeout(settle, 0));
    expect(calls).toBe(refreshes);
  });

  it('has Spanish for every message', () => {
    const missing = errorRules.map((rule) => rule.message).filter((message) => !(message in spanish));
    expect(missing).toEqual([]);
  });
});
