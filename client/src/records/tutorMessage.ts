// Messages to a tutor through WhatsApp: the tutor's phone as WhatsApp wants it, and the
// click-to-chat link that opens a prepared text for the clinic to review before sending.
import { openExternal } from '../platform/external';
import { translate as t } from '../i18n';
import { tutorAppStoreSetting, whatsAppHostSetting } from '../settings';

/**
 * Digits only; fewer than 10 is no usable number (a local number without area code); 10 or 11
 * digits are a Brazilian number and get the country code 55; longer ones already carry theirs.
 */
export function normalizedPhone(phone: string | null | undefined): string | null {
  const digits = (phone ?? '').replace(/\D/g, '');
  if (digits.length < 10) return null;
  if (digits.length <= 11) return `55${digits}`;
  return digits;
}

/** Without a usable phone the path is empty, so WhatsApp asks for the contact. */
export function whatsAppLink(phone: string | null | undefined, text: string, host: string = whatsAppHostSetting): string {
  const number = normalizedPhone(phone) ?? '';
  return `https://${host}/${number}?text=${encodeURIComponent(text)}`;
}

export function openWhatsApp(phone: string | null | undefined, text: string): Promise<void> {
  return openExternal(whatsAppLink(phone, text));
}

export interface LinkMessage {
  tutorName: string | null | undefined;
  /** The link's kind: `receita`, `cardapio` or a plan kind. */
  kind: string;
  petName: string;
  clinicName: string;
  link: string;
  storeUrl?: string;
}

/** What the printout is, as the message names it. */
export function printoutName(kind: string): string {
  if (kind === 'receita') return t('a receita');
  if (kind === 'cardapio') return t('o cardápio');
  return t('o plano alimentar');
}

/** The message that goes with a printout's link to the tutor. */
export function linkMessage({ tutorName, kind, petName, clinicName, link, storeUrl = tutorAppStoreSetting }: LinkMessage): string {
  const first = (tutorName ?? '').trim().split(/\s+/)[0] ?? '';
  const hello = first ? t('Olá, {name}!', { name: first }) : t('Olá!');
  return [
    `${hello} ${t('Aqui está {what} de {pet}, da {clinic}:', { what: printoutName(kind), pet: petName, clinic: clinicName })}\n${link}`,
    `📱 ${t('Android: baixe o app Pradelo Tutor na Google Play e depois toque no link acima:')} ${storeUrl}\n🍎 ${t('iPhone: é só abrir o link acima.')}`,
    t('Tenha também o acompanhamento de {pet} pelo app do tutor: cardápios, refeições e doses do dia, peso e recados para a clínica, tudo no mesmo link.', { pet: petName }),
    t('Qualquer dúvida, é só responder esta mensagem.'),
  ].join('\n\n');
}
