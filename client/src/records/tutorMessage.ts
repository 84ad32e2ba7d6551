// Messages to a tutor through WhatsApp: the tutor's phone as WhatsApp wants it, and the
// click-to-chat link that opens a prepared text for the clinic to review before sending.
import { openExternal } from '../platform/external';
import { whatsAppHostSetting } from '../settings';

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
