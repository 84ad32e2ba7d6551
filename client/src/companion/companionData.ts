// The owner's page talks to the server through the link's token only: no session, no clinic.
import { rpc } from '../backend/rpc';
import type { OwnerRegistration, OwnerRegistrationKind, RegistrationLevelValue } from '../engine/companion';
import { translate as t } from '../i18n';
import { prepareImage } from '../records/imagePreparation';
import { uploadFile } from '../records/upload';
import { serverUrlSetting } from '../settings';

export interface LinkDoc {
  token: string;
  kind: string;
  title: string | null;
  created_at: string;
  this: boolean;
  current: boolean;
}

export interface LinkEntry {
  id: string;
  kind: OwnerRegistrationKind;
  occurred_at: string;
  data: Record<string, unknown> | null;
  level: RegistrationLevelValue;
}

export interface LinkVaccine {
  id: string;
  vaccine: string;
  other_name: string | null;
  applied_on: string;
  next_due_on: string | null;
  source: string | null;
}

export interface LinkCheer {
  id: string;
  message: string;
  author: string | null;
  at: string;
}

/** One printout as the link answers it. */
export interface Printout {
  kind?: string;
  title?: string | null;
  created_at?: string;
  expires_at?: string;
  plan?: unknown;
  html?: string;
}

/** What the server answers for a link (the fields this page reads). */
export interface LinkView extends Printout {
  status: string;
  pet_name?: string;
  species?: string;
  pet_photo?: string | null;
  clinic_name?: string | null;
  clinic_phone?: string | null;
  newer?: boolean;
  preview?: boolean;
  docs?: LinkDoc[];
  diet_plan?: unknown;
  rx_plan?: unknown;
  entries?: LinkEntry[];
  checkin_days?: string[];
  meal_days?: { day: string; n: number }[];
  counts?: Record<string, number>;
  vaccines?: LinkVaccine[];
  cheers?: LinkCheer[];
}

/** The registrations as the engine's rules read them. */
export function registrationsOf(entries: LinkEntry[] | undefined): OwnerRegistration[] {
  return (entries ?? []).map((e) => ({ kind: e.kind, occurred_at: e.occurred_at, level: e.level, data: (e.data ?? {}) as OwnerRegistration['data'] }));
}

export type LinkState = 'ok' | 'nao_encontrado' | 'expirado' | 'desativado';

/** Any status the page does not know means the clinic turned the link off. */
export function linkState(view: LinkView): LinkState {
  if (view.status === 'ok' || view.status === 'nao_encontrado' || view.status === 'expirado') return view.status;
  return 'desativado';
}

function failure(error: unknown, fallback: string): Error {
  const message = typeof error === 'object' && error !== null && 'message' in error ? String((error as { message: unknown }).message) : '';
  return new Error(message || fallback);
}

export async function openLink(token: string): Promise<LinkView> {
  const { data, error } = await rpc('tutor_link_view', { p_token: token });
  if (error) throw error;
  if (!data || typeof data !== 'object' || typeof (data as LinkView).status !== 'string') throw new Error('Resposta vazia do servidor.');
  return data as LinkView;
}

export async function openDoc(token: string, doc: string): Promise<Printout> {
  const { data, error } = await rpc('tutor_link_doc', { p_token: token, p_doc: doc });
  if (error || !data) throw failure(error, t('Não foi possível abrir agora.'));
  return data as Printout;
}

export interface NewEntry {
  kind: OwnerRegistrationKind;
  occurredAt: string;
  data: Record<string, unknown>;
  files: string[];
  level: RegistrationLevelValue;
}

/** The server stores its own level, recomputed over the patient's registrations; that one is shown. */
export interface SavedEntry {
  id: string;
  level: RegistrationLevelValue;
  reasons: string[];
}

export async function addEntry(token: string, entry: NewEntry): Promise<SavedEntry> {
  const { data, error } = await rpc('tutor_entry_add', {
    p_token: token, p_kind: entry.kind, p_occurred_at: entry.occurredAt, p_data: entry.data, p_files: entry.files, p_level: entry.level,
  });
  if (error || !data) throw failure(error, t('Não foi possível registrar agora.'));
  return data as SavedEntry;
}

export async function undoEntry(token: string, id: string): Promise<void> {
  const { error } = await rpc('tutor_entry_undo', { p_token: token, p_id: id });
  if (error) throw failure(error, t('Não foi possível desfazer agora.'));
}

export async function setPetPhoto(token: string, path: string): Promise<void> {
  const { error } = await rpc('tutor_pet_photo_set', { p_token: token, p_photo: path });
  if (error) throw failure(error, t('Não foi possível trocar a foto agora.'));
}

export interface VaccineInput {
  vaccine: string;
  otherName: string | null;
  appliedOn: string;
  nextDueOn: string | null;
}

export async function addVaccine(token: string, input: VaccineInput): Promise<void> {
  const { error } = await rpc('tutor_vaccine_add', {
    p_token: token, p_vaccine: input.vaccine, p_other_name: input.otherName, p_applied_on: input.appliedOn,
    p_next_due_on: input.nextDueOn, p_place: null,
  });
  if (error) throw failure(error, t('Não foi possível registrar agora.'));
}

export async function removeVaccine(token: string, id: string): Promise<void> {
  const { error } = await rpc('tutor_vaccine_remove', { p_token: token, p_id: id });
  if (error) throw failure(error, t('Não foi possível desfazer agora.'));
}

export async function askRenewal(token: string): Promise<'ok' | 'ja_pedido'> {
  const { data, error } = await rpc('tutor_rx_renew', { p_token: token, p_note: null });
  if (error || !data) throw failure(error, t('Não foi possível registrar agora.'));
  return (data as { status: string }).status === 'ja_pedido' ? 'ja_pedido' : 'ok';
}

export const maxFileBytes = 10 * 1024 * 1024;
const sentExtensions = new Set(['jpg', 'jpeg', 'png', 'webp', 'pdf']);

const uploadFailed = () => t('Não foi possível enviar o arquivo. Confira a internet e tente de novo.');

/** Redraws a picture, then sends it under the link's token with a name of its own; gives the path. */
export async function sendOwnerFile(token: string, file: File): Promise<string> {
  const prepared = await prepareImage(file);
  if (prepared.blob.size > maxFileBytes) throw new Error(t('Arquivo maior que 10 MB. Tire uma foto em vez do arquivo.'));
  const extension = prepared.extension === 'jpeg' ? 'jpg' : prepared.extension;
  if (!sentExtensions.has(extension)) throw new Error(uploadFailed());
  const path = `${token}/${crypto.randomUUID()}.${extension}`;
  try {
    await uploadFile('tutor', path, prepared.blob, prepared.type);
  } catch {
    throw new Error(uploadFailed());
  }
  return path;
}

/** The signed address the view gives for the pet's photo, on this page's server. */
export function photoAddress(view: LinkView): string | null {
  return view.pet_photo ? `${serverUrlSetting}${view.pet_photo}` : null;
}
