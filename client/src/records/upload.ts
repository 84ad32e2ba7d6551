// Uploading a picture or document to storage, with the failures put in the user's words.
import { backend } from '../backend/client';
import { translate as t } from '../i18n';

export const uploadTimeoutMs = 90_000;

export interface StorageBucket {
  upload(path: string, body: Blob, options: { contentType: string; upsert: boolean }): PromiseLike<{ error: unknown }>;
  remove(paths: string[]): PromiseLike<unknown>;
}

const networkText = () =>
  t('Não foi possível enviar a foto. Verifique a internet e tente de novo; se continuar, escolha uma foto menor.');
const tooLargeText = () => t('O arquivo é grande demais para enviar. Escolha um menor.');

function messageOf(error: unknown): string {
  if (typeof error === 'object' && error !== null && 'message' in error) return String((error as { message: unknown }).message);
  return String(error);
}

/** The user's text for an upload error; null keeps the error as it is. */
export function uploadFailureText(error: unknown): string | null {
  const text = messageOf(error).toLowerCase();
  if (/failed to fetch|network ?error|load failed|timeout|timed out/.test(text)) return networkText();
  const status = typeof error === 'object' && error !== null ? (error as { statusCode?: unknown; status?: unknown }) : {};
  if (/maximum allowed size|payload too large|413/.test(text) || String(status.statusCode ?? status.status ?? '') === '413') return tooLargeText();
  return null;
}

/** Never overwrites: a path already taken fails. */
export async function uploadFile(
  bucketName: string,
  path: string,
  body: Blob,
  contentType: string,
  bucket: StorageBucket = backend().storage.from(bucketName),
  timeoutMs: number = uploadTimeoutMs,
): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timedOut = new Promise<'timeout'>((resolve) => {
    timer = setTimeout(() => resolve('timeout'), timeoutMs);
  });
  let answer: { error: unknown } | 'timeout';
  try {
    answer = await Promise.race([Promise.resolve(bucket.upload(path, body, { contentType, upsert: false })), timedOut]);
  } catch {
    throw new Error(networkText());
  } finally {
    clearTimeout(timer);
  }
  if (answer === 'timeout') {
    // The upload may still finish on the server; nothing may stay behind under that name.
    await Promise.resolve(bucket.remove([path])).catch(() => undefined);
    throw new Error(networkText());
  }
  if (answer.error) {
    const text = uploadFailureText(answer.error);
    if (text) throw new Error(text);
    throw answer.error;
  }
}
