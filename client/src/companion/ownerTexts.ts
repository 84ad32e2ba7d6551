// The words of the owner's page for the codes the registrations and rules use.
import type { OwnerRegistrationKind } from '../engine/companion';
import { translate as t } from '../i18n';
import { localDay } from './companionModel';

export function kindLabel(kind: OwnerRegistrationKind): string {
  switch (kind) {
    case 'checkin': return t('Check-in do dia');
    case 'refeicao': return t('Refeição dada');
    case 'dose': return t('Dose dada');
    case 'vomito': return t('Vômito');
    case 'fezes': return t('Fezes');
    case 'coceira': return t('Coceira');
    case 'apetite': return t('Apetite');
    case 'energia': return t('Energia');
    case 'peso': return t('Peso');
    case 'foto': return t('Foto do corpo');
    case 'exame': return t('Exame');
    case 'outro': return t('Outro');
    case 'mensagem': return t('Mensagem');
  }
}

export const stoolScale = (): [number, string][] => [
  [1, t('Bolinhas duras')],
  [2, t('Firme (ideal)')],
  [3, t('Úmida, com forma')],
  [4, t('Pastosa')],
  [5, t('Mole, sem forma')],
  [6, t('Líquida com pedaços')],
  [7, t('Líquida')],
];

export function energyAnswer(value: unknown): string {
  if (value === 'normal') return t('animado');
  if (value === 'quieto') return t('mais quieto');
  if (value === 'muito_quieto') return t('muito parado');
  if (value === 'agitado') return t('agitado');
  return '';
}

export function appetiteAnswer(value: unknown): string {
  if (value === 'normal') return t('comeu tudo');
  if (value === 'comeu_menos') return t('deixou um pouco');
  if (value === 'nao_comeu') return t('não quis comer');
  if (value === 'comeu_mais') return t('comeu mais');
  return '';
}

/** An engine reason in the page's language (the counted ones carry their number). */
export function reasonText(reason: string): string {
  const counted = /^(Vômito|Fezes líquidas|Fezes moles) (\d+) vezes em 24 horas$/.exec(reason);
  if (counted) {
    const n = counted[2]!;
    if (counted[1] === 'Vômito') return t('Vômito {n} vezes em 24 horas', { n });
    if (counted[1] === 'Fezes líquidas') return t('Fezes líquidas {n} vezes em 24 horas', { n });
    return t('Fezes moles {n} vezes em 24 horas', { n });
  }
  switch (reason) {
    case 'Vômito com sangue': return t('Vômito com sangue');
    case 'Fezes líquidas com sangue': return t('Fezes líquidas com sangue');
    case 'Não comeu e está vomitando ou muito quieto': return t('Não comeu e está vomitando ou muito quieto');
    case 'Muito quieto e vomitando': return t('Muito quieto e vomitando');
    case 'Fezes líquidas': return t('Fezes líquidas');
    case 'Sangue nas fezes': return t('Sangue nas fezes');
    case 'Vermes nas fezes': return t('Vermes nas fezes');
    case 'Gato sem comer: avise a clínica hoje': return t('Gato sem comer: avise a clínica hoje');
    case 'Não comeu': return t('Não comeu');
    case 'Muito quieto': return t('Muito quieto');
    case 'Coceira intensa': return t('Coceira intensa');
    default: return reason;
  }
}

/** A stored day as the owner reads it. */
export function dateText(day: string): string {
  // A stamp is shown on the owner's own calendar; a plain date as it is.
  const plain = day.length > 10 && !Number.isNaN(Date.parse(day)) ? localDay(new Date(day)) : day.slice(0, 10);
  const [y, m, d] = plain.split('-');
  return y && m && d ? `${d}/${m}/${y}` : day;
}

/** The yield of a food in the preparation, by its cooking factor. */
export function yieldNote(fcy: number | null): string {
  if (fcy === null) return t('sem fator de cocção');
  const f = fcy.toFixed(2).replace('.', ',');
  if (fcy > 1.02) return t('rende no preparo (×{f})', { f });
  if (fcy < 0.98) return t('diminui no preparo (×{f})', { f });
  return t('fica quase igual');
}
