// The page's own bookkeeping, kept apart from the screens: the pets remembered on this device,
// the layers the phone's back button closes, the owner's local day and the form values sent.
import type { RegistrationLevelValue } from '../engine/companion';
import { translate as t } from '../i18n';

export interface RememberedPet {
  token: string;
  name: string;
  clinic: string;
  photo: string | null;
}

export const petsKey = 'pd.tutorPets';
export const maxPets = 12;
export const seenKey = (token: string) => `pd.tutorSeen.${token}`;
export const cheerKey = (token: string) => `pd.tutorCheer.${token}`;

/** Newest first, at most 12; the same token, or the same pet of the same clinic, is replaced. */
export function rememberPet(list: RememberedPet[], pet: RememberedPet): RememberedPet[] {
  const kept = list.filter((other) => other.token !== pet.token && !(other.name === pet.name && other.clinic === pet.clinic));
  return [pet, ...kept].slice(0, maxPets);
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function readPets(): RememberedPet[] {
  try {
    const parsed: unknown = JSON.parse(storage()?.getItem(petsKey) ?? '[]');
    if (!Array.isArray(parsed)) return [];
    return parsed.filter(
      (pet): pet is RememberedPet => typeof pet === 'object' && pet !== null && typeof pet.token === 'string' && /^[0-9a-f]{40}$/.test(pet.token)
        && typeof pet.name === 'string' && typeof pet.clinic === 'string',
    ).map((pet) => ({ ...pet, photo: typeof pet.photo === 'string' ? pet.photo : null }));
  } catch {
    return [];
  }
}

export function storePets(list: RememberedPet[]) {
  storage()?.setItem(petsKey, JSON.stringify(list));
}

export function readFlag(key: string): string | null {
  return storage()?.getItem(key) ?? null;
}

export function writeFlag(key: string, value: string) {
  storage()?.setItem(key, value);
}

/** Layers over the tabs, in the order the back button closes them. */
export const layerOrder = ['form', 'checkin', 'cropper', 'pets', 'doc'] as const;
export type Layer = (typeof layerOrder)[number];
export type Tab = 'hoje' | 'plano' | 'evolucao' | 'historico';

export type BackStep = { close: Layer } | { tab: 'hoje' } | null;

/** What one press of the back button does; null lets the browser leave the page. */
export function backStep(open: ReadonlySet<Layer>, tab: Tab): BackStep {
  const layer = layerOrder.find((name) => open.has(name));
  if (layer) return { close: layer };
  return tab === 'hoje' ? null : { tab: 'hoje' };
}

/** The device's calendar day, YYYY-MM-DD. */
export function localDay(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export type TimeChoice = 'agora' | 'cedo' | 'ontem';
const hoursBack: Record<TimeChoice, number> = { agora: 0, cedo: 3, ontem: 24 };

export function occurredAt(choice: TimeChoice, now: Date): string {
  return new Date(now.getTime() - hoursBack[choice] * 3_600_000).toISOString();
}

/** Empty texts, empty lists and unset values are not sent; a null stool scale ("Não vi") is. */
export function sentData(data: Record<string, unknown>): Record<string, unknown> {
  const kept: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(data)) {
    if (key === 'escala' && value === null) kept[key] = null;
    else if (value === null || value === undefined || value === false) continue;
    else if (typeof value === 'string') {
      if (value.trim()) kept[key] = value.trim();
    } else if (Array.isArray(value)) {
      if (value.length) kept[key] = value;
    } else kept[key] = value;
  }
  return kept;
}

/** The notice after a registration that needs no alert screen. */
export function savedNotice(level: RegistrationLevelValue, reasons: string[], pet: string): string {
  if (level === 'atencao') return t('Registrado. A clínica vai ver este registro primeiro: {why}.', { why: reasons.map((r) => t(r)).join(', ') });
  return t('Registrado. A clínica vê na ficha de {pet}.', { pet });
}

export interface RxFormula {
  title: string | null;
  days: number | null;
  perDay: number | null;
}

export interface RxPlan {
  issuedOn: string | null;
  formulas: RxFormula[];
}

const positive = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null);

/** The prescription data sent with a link, when it has the shape the page reads; else null. */
export function readRxPlan(plan: unknown): RxPlan | null {
  if (typeof plan !== 'object' || plan === null) return null;
  const record = plan as { issuedOn?: unknown; formulas?: unknown };
  if (!Array.isArray(record.formulas)) return null;
  const formulas = record.formulas
    .filter((f): f is Record<string, unknown> => typeof f === 'object' && f !== null)
    .map((f) => ({ title: typeof f.title === 'string' ? f.title : null, days: positive(f.days), perDay: positive(f.perDay) }));
  return { issuedOn: typeof record.issuedOn === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(record.issuedOn) ? record.issuedOn : null, formulas };
}

/** Whether a registration happened on the device's day. */
export function onDay(occurred: string, day: string): boolean {
  return localDay(new Date(occurred)) === day;
}
