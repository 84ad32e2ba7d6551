interface PhraseRule {
  readonly portuguese: string;
  readonly spanish: string;
  /** Whole-word rules only match between non-word characters. */
  readonly wholeWord: boolean;
}

const phrase = (portuguese: string, spanish: string): PhraseRule => ({ portuguese, spanish, wholeWord: false });
const word = (portuguese: string, spanish: string): PhraseRule => ({ portuguese, spanish, wholeWord: true });

/** Phrases of the engine's Portuguese explanations, applied in this order, case-sensitive. */
export const explanationRules: readonly PhraseRule[] = [
  phrase('Fator energia informado', 'Factor de energía informado'),
  phrase('fator de atividade do cadastro', 'factor de actividad del registro'),
  phrase('Informado pelo veterinário', 'Informado por el veterinario'),
  phrase('(sistema antigo)', '(sistema anterior)'),
  phrase(
    'Informe a semana de lactação e o número de filhotes no cadastro para o cálculo completo.',
    'Informe la semana de lactancia y el número de cachorros en el registro para el cálculo completo.',
  ),
  word('Cão', 'Perro'),
  word('cão', 'perro'),
  word('Filhote', 'Cachorro'),
  word('filhote', 'cachorro'),
  word('filhotes', 'cachorros'),
  word('gestação', 'gestación'),
  word('lactação', 'lactancia'),
  word('crescimento', 'crecimiento'),
];

function escapeForPattern(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// `\b` only knows ASCII letters, so "Cão" or "gestação" need boundaries that understand accents.
const wordCharacter = '[\\p{L}\\p{M}\\p{N}_]';

const compiledRules = explanationRules.map((rule) => ({
  pattern: rule.wholeWord
    ? new RegExp(`(?<!${wordCharacter})${escapeForPattern(rule.portuguese)}(?!${wordCharacter})`, 'gu')
    : null,
  rule,
}));

/** The Spanish version of an engine explanation: every rule, in order, on every occurrence. */
export function spanishExplanation(text: string): string {
  let result = text;
  for (const { pattern, rule } of compiledRules) {
    result = pattern ? result.replace(pattern, () => rule.spanish) : result.split(rule.portuguese).join(rule.spanish);
  }
  return result;
}
