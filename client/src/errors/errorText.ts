// Turns whatever failed (backend answer, network, program) into a message the user understands.
import { refreshIfPermissionDenied } from '../backend/permissionRefresh';
import { translate } from '../i18n';

interface Rule {
  pattern: RegExp;
  message: string;
}

const literal = (...texts: string[]): RegExp =>
  new RegExp(texts.map((text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('|'), 'i');

// Tried in order; the first match wins (an expired token also shows up as a refused table).
export const errorRules: readonly Rule[] = [
  {
    pattern: literal('Invalid login credentials'),
    message:
      'E-mail ou senha incorretos. Primeiro acesso ao Pradelo 2.0? Clique em "Criar conta" com o mesmo e-mail: a senha do sistema antigo não vale aqui.',
  },
  { pattern: literal('Email not confirmed'), message: 'Confirme o seu e-mail pelo link que enviamos antes de entrar.' },
  { pattern: literal('User already registered'), message: 'Já existe uma conta com este e-mail. Use "Entrar".' },
  {
    pattern: literal('should contain at least one character of each'),
    message:
      'A senha precisa ter pelo menos uma letra minúscula, uma letra MAIÚSCULA e um número, e não pode ser uma senha comum. Exemplo: Lua1999cao',
  },
  { pattern: literal('Password should be at least'), message: 'A senha precisa ter pelo menos 8 caracteres.' },
  {
    pattern: literal('known to be weak', 'easy to guess', 'pwned', 'weak password'),
    message:
      'Essa senha é muito comum (aparece em listas de senhas vazadas) e foi recusada por segurança. Escolha outra, misturando letras e números, por exemplo o nome do pet com o ano e um símbolo.',
  },
  { pattern: literal('rate limit'), message: 'Muitas tentativas seguidas. Espere um minuto e tente de novo.' },
  {
    pattern: literal('JWT expired', 'PGRST303'),
    message:
      'Sua sessão expirou e não deu para renovar sozinha. Não feche esta tela: clique em "Salvar" de novo em alguns segundos. Se continuar, confira se a data e a hora do computador estão certas.',
  },
  {
    pattern: /permission denied for (table|relation|function|sequence)/i,
    // The refused action was not carried out, so the message must not promise the data is saved.
    message:
      'Sua conexão com a conta caiu e esta ação não foi concluída. O que já estava salvo continua salvo. Feche e abra o Pradelo (ou clique em "Sair" e entre de novo) e repita a ação.',
  },
  { pattern: literal('Failed to fetch', 'NetworkError'), message: 'Sem conexão com o servidor. Verifique a internet.' },
  { pattern: literal('row-level security'), message: 'Você não tem permissão para esta ação nesta clínica.' },
  { pattern: literal('weight_kg_check'), message: 'O peso precisa ser maior que zero.' },
  { pattern: literal('body_score_check'), message: 'O escore corporal vai de 1 a 9.' },
];

/** The error's own text: its message when it has one, else the value itself as text. */
export function rawErrorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (typeof error === 'object' && error !== null && 'message' in error) {
    const message = (error as { message: unknown }).message;
    if (message !== undefined && message !== null) return String(message);
  }
  if (typeof error === 'object' && error !== null && Object.getPrototypeOf(error) === Object.prototype) {
    try {
      return JSON.stringify(error);
    } catch {
      return String(error);
    }
  }
  return String(error);
}

export function errorText(error: unknown): string {
  const text = rawErrorText(error);
  refreshIfPermissionDenied(text);
  const rule = errorRules.find((candidate) => candidate.pattern.test(text));
  return rule ? translate(rule.message) : text;
}
