// The follow-up reasons with their labels, and the messages the clinic sends for them: the
// default texts, the clinic's overrides and the filling of the placeholders.
import { markForTranslation as m, translate as t } from '../i18n';
import { formatDate } from '../ui/format';

export const followupReasons = ['renovacao', 'receita', 'doses', 'retorno', 'sem_noticias', 'pesagem', 'fase', 'aniversario'] as const;
export type FollowupReason = (typeof followupReasons)[number];

export type ReasonTone = 'warn' | 'teal' | 'navy' | 'neutral';

export const reasonLabels: Record<FollowupReason, { label: string; tone: ReasonTone }> = {
  renovacao: { label: m('Pediu renovação pelo app'), tone: 'warn' },
  receita: { label: m('Receita terminando'), tone: 'warn' },
  doses: { label: m('Doses esquecidas'), tone: 'warn' },
  retorno: { label: m('Retorno marcado'), tone: 'teal' },
  sem_noticias: { label: m('Sem retorno'), tone: 'navy' },
  pesagem: { label: m('Pesagem atrasada'), tone: 'neutral' },
  fase: { label: m('Filhote virou adulto'), tone: 'neutral' },
  aniversario: { label: m('Aniversário'), tone: 'teal' },
};

export const defaultMessages: Record<FollowupReason, string> = {
  renovacao: m(
    'Olá, {tutor}! Aqui é da {clinica}. Recebemos o seu pedido de renovação da receita de {pet}. Vamos preparar a nova receita: {pet} continua bem com o tratamento? Tem algo que mudou (peso, apetite, fezes)?',
  ),
  receita: m(
    'Olá, {tutor}! Aqui é da {clinica}. O tratamento de {pet} termina em {fim}. Para não interromper, podemos renovar a receita? Se puder, conte como {pet} está.',
  ),
  doses: m(
    'Olá, {tutor}! Aqui é da {clinica}. Vimos no app que algumas doses de {pet} não foram marcadas nos últimos dias. Está tudo bem com o tratamento? Se estiver difícil dar o remédio, conte para a gente que ajudamos a ajustar.',
  ),
  retorno: m('Olá, {tutor}! Aqui é da {clinica}. Está chegando o retorno de {pet}. Qual o melhor dia e horário para você?'),
  sem_noticias: m(
    'Olá, {tutor}! Aqui é da {clinica}. Faz {meses} desde a última consulta de nutrição de {pet}. Que tal marcarmos um retorno para reavaliar o peso e ajustar a dieta?',
  ),
  pesagem: m('Olá, {tutor}! Aqui é da {clinica}. Como está o peso de {pet}? Se puder, pese e nos mande, ou venha fazer a pesagem aqui.'),
  fase: m('Olá, {tutor}! Aqui é da {clinica}. {pet} já passou da fase de filhote! É hora de ajustar a alimentação para adulto. Vamos marcar uma consulta?'),
  aniversario: m('Olá, {tutor}! A equipe da {clinica} deseja um feliz aniversário para {pet}! 🎉🐾'),
};

export const messageMaxLength = 700;

/** The "no news" periods in days; the list starts at 180. */
export const followupPeriods = [60, 90, 120, 180, 270, 365] as const;
export const defaultPeriod = 180;

export function periodLabel(days: number): string {
  return days === 365 ? t('1 ano') : t('{n} meses', { n: Math.round(days / 30) });
}

const dayMs = 24 * 3600 * 1000;

/** Months since a day: days ÷ 30.4 rounded, at least 1. */
export function monthsSince(lastActivity: string, today: string): number {
  const days = Math.round((Date.parse(`${today}T00:00:00Z`) - Date.parse(`${lastActivity}T00:00:00Z`)) / dayMs);
  return Math.max(1, Math.round(days / 30.4));
}

export function monthsText(months: number): string {
  return months === 1 ? t('1 mês') : t('{n} meses', { n: months });
}

/** The default messages, each replaced by the clinic's non-empty override (translated defaults). */
export function messagesInUse(overrides: Partial<Record<FollowupReason, string>>): Record<FollowupReason, string> {
  const texts = {} as Record<FollowupReason, string>;
  for (const reason of followupReasons) {
    const own = overrides[reason];
    texts[reason] = own && own.trim() !== '' ? own : t(defaultMessages[reason]);
  }
  return texts;
}

/** What the clinic stores: only the texts that differ from their default. */
export function overridesToStore(texts: Record<FollowupReason, string>): Partial<Record<FollowupReason, string>> {
  const stored: Partial<Record<FollowupReason, string>> = {};
  for (const reason of followupReasons) {
    const text = texts[reason];
    if (text !== defaultMessages[reason] && text !== t(defaultMessages[reason])) stored[reason] = text;
  }
  return stored;
}

export interface MessageContext {
  tutorName: string | null;
  patientName: string;
  clinicName: string;
  detail: string | null;
  lastActivity: string;
  today: string;
}

export function fillMessage(template: string, context: MessageContext): string {
  const firstName = context.tutorName?.trim().split(/\s+/)[0] ?? '';
  const values: Record<string, string> = {
    tutor: firstName || t('tutor(a)'),
    pet: context.patientName,
    clinica: context.clinicName,
    meses: monthsText(monthsSince(context.lastActivity, context.today)),
    fim: context.detail ? formatDate(context.detail) : '',
  };
  return template.replace(/\{(tutor|pet|clinica|meses|fim)\}/g, (_, name: string) => values[name] ?? '');
}
