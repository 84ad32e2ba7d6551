// What the computer-confirmation gate shows after each check of the server, and what the code
// forms do with each answer. The server decides; these only turn its answers into screens.

export type DeviceState = 'checking' | 'confirmed' | 'needed';

export type CheckOutcome = { answer: unknown } | { failed: true };

/** "ok"/"livre" confirm; any other answer asks; an error only counts before the first answer. */
export function nextDeviceState(current: DeviceState, outcome: CheckOutcome): DeviceState {
  if ('failed' in outcome) return current === 'checking' ? 'needed' : current;
  return outcome.answer === 'ok' || outcome.answer === 'livre' ? 'confirmed' : 'needed';
}

export type RequestStep =
  | { kind: 'confirmed' }
  | { kind: 'authenticator' }
  | { kind: 'message'; message: string }
  | { kind: 'mail' }
  | { kind: 'form'; message: string };

/** After `web_device_request_code` (an error is "Não foi possível gerar o código…"). */
export function afterCodeRequest(answer: unknown): RequestStep {
  if (answer === 'livre') return { kind: 'confirmed' };
  if (answer === 'autenticador') return { kind: 'authenticator' };
  if (answer === 'limite') return { kind: 'message', message: 'Muitos códigos pedidos na última hora. Espere um pouco e tente de novo.' };
  if (answer === 'enviado') return { kind: 'mail' };
  return { kind: 'form', message: 'Um código já foi enviado há menos de 1 minuto. Confira o e-mail (e a caixa de spam).' };
}

export interface VerifyStep {
  confirmed: boolean;
  message: string | null;
  /** The code form closes and its field is cleared. */
  closeForm: boolean;
}

/** After `web_device_verify`. */
export function afterCodeVerify(answer: unknown): VerifyStep {
  if (answer === 'ok' || answer === 'livre') return { confirmed: true, message: null, closeForm: false };
  if (answer === 'errado') return { confirmed: false, message: 'Código errado. Confira os 6 dígitos do e-mail.', closeForm: false };
  if (answer === 'tentativas') return { confirmed: false, message: 'Muitas tentativas erradas. Peça um código novo.', closeForm: true };
  return { confirmed: false, message: 'Código vencido. Peça um código novo.', closeForm: true };
}

/** Digits only, at most 6, as the code fields keep them. */
export function codeInput(text: string): string {
  return text.replace(/\D/g, '').slice(0, 6);
}
