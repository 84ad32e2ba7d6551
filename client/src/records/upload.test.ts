import { expect, test, vi } from 'vitest';
import { uploadFile, type StorageBucket } from './upload';

const network = 'Não foi possível enviar a foto. Verifique a internet e tente de novo; se continuar, escolha uma foto menor.';
const tooLarge = 'O arquivo é grande demais para enviar. Escolha um menor.';

function bucket(upload: StorageBucket['upload']) {
  const removed: string[][] = [];
  return { removed, bucket: { upload, remove: async (paths: string[]) => void removed.push(paths) } satisfies StorageBucket };
}

test.each([
  ['Failed to fetch', network],
  ['NetworkError when attempting to fetch resource.', network],
  ['Load failed', network],
  ['The request timed out', network],
  ['The object exceeded the maximum allowed size', tooLarge],
  ['Payload too large', tooLarge],
  ['HTTP 413', tooLarge],
])('an upload error "%s" reads as the user text', async (message, text) => {
  const { bucket: fake } = bucket(async () => ({ error: { message } }));
  await expect(uploadFile('fotos', 'c/p/foto-1.jpg', new Blob(['x']), 'image/jpeg', fake)).rejects.toThrow(text);
});

test('other errors pass as they are; the upload never overwrites', async () => {
  const upload = vi.fn(async () => ({ error: { message: 'The resource already exists' } }));
  await expect(uploadFile('fotos', 'a', new Blob(['x']), 'image/png', bucket(upload).bucket)).rejects.toMatchObject({ message: 'The resource already exists' });
  expect(upload).toHaveBeenCalledWith('a', expect.any(Blob), { contentType: 'image/png', upsert: false });
});

test('a network exception and a time-out read as the network text; the time-out removes the object', async () => {
  await expect(uploadFile('fotos', 'a', new Blob(['x']), 'image/png', bucket(() => Promise.reject(new TypeError('x'))).bucket)).rejects.toThrow(network);
  const slow = bucket(() => new Promise(() => undefined));
  await expect(uploadFile('fotos', 'c/p/foto.jpg', new Blob(['x']), 'image/jpeg', slow.bucket, 5)).rejects.toThrow(network);
  expect(slow.removed).toEqual([['c/p/foto.jpg']]);
});
