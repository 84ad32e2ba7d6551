// The terms form's fields and its checks, first failure wins. The document check itself is the
// engine's (CPF/CNPJ check digits), handed in by the screen.

export const termsVersion = '2026-11-16';

export const termsCountries: readonly { code: string; name: string }[] = [
  { code: 'BR', name: 'Brasil' },
  { code: 'PE', name: 'Perú' },
  { code: 'CL', name: 'Chile' },
  { code: 'CO', name: 'Colombia' },
  { code: 'MX', name: 'México' },
  { code: 'AR', name: 'Argentina' },
  { code: 'EC', name: 'Ecuador' },
  { code: 'BO', name: 'Bolivia' },
  { code: 'PY', name: 'Paraguay' },
  { code: 'UY', name: 'Uruguay' },
  { code: 'VE', name: 'Venezuela' },
  { code: 'CR', name: 'Costa Rica' },
  { code: 'PT', name: 'Portugal' },
  { code: 'XX', name: 'Outro país' },
];

export const brazilianStates: readonly string[] = [
  'AC', 'AL', 'AP', 'AM', 'BA', 'CE', 'DF', 'ES', 'GO', 'MA', 'MT', 'MS', 'MG', 'PA', 'PB', 'PR', 'PE', 'PI', 'RJ', 'RN', 'RS',
  'RO', 'RR', 'SC', 'SP', 'SE', 'TO',
];

export interface TermsForm {
  country: string;
  fullName: string;
  document: string;
  crmv: string;
  phone: string;
  cep: string;
  address: string;
  city: string;
  state: string;
  accepted: boolean;
}

const digits = (text: string) => text.replace(/\D/g, '');

/** The form's message for the first failing field, or null when it may be sent. */
export function termsProblem(form: TermsForm, documentValid: (document: string) => boolean): string | null {
  const brazil = form.country === 'BR';
  if (!form.country) return 'Escolha o país.';
  if (form.fullName.trim().length < 3) return 'Preencha o nome completo ou a razão social.';
  if (brazil && !documentValid(form.document)) return 'CPF ou CNPJ inválido. Confira os números.';
  if (!brazil && form.document.trim().length < 3) return 'Preencha o documento.';
  const phone = digits(form.phone).length;
  if (phone < (brazil ? 10 : 8) || phone > 15) return 'Preencha o telefone com DDD.';
  if (brazil && digits(form.cep).length !== 8) return 'O CEP precisa ter 8 números.';
  if (form.address.trim().length < 3) return 'Preencha o endereço.';
  if (form.city.trim().length < 2) return 'Preencha a cidade.';
  if (!form.state.trim()) return brazil ? 'Escolha o estado (UF).' : 'Preencha o estado ou a região.';
  if (!form.accepted) return 'Para continuar, marque que leu e aceita o contrato.';
  return null;
}
