import { beforeEach, expect, test, vi } from 'vitest';

const calls: string[] = [];
let linkFails = false;

vi.mock('../records/upload', () => ({
  uploadFile: async (bucket: string, path: string) => void calls.push(`upload ${bucket} ${path}`),
}));
vi.mock('./patientsData', () => ({
  setPhotoPath: async (_clinic: string, _patient: string, path: string | null) => {
    calls.push(`link ${path}`);
    if (linkFails) throw new Error('recusado');
  },
  removePhotoObject: async (path: string) => void calls.push(`remove ${path}`),
}));

const { photoPath, replacePatientPhoto } = await import('./photoUpload');

beforeEach(() => {
  calls.length = 0;
  linkFails = false;
  vi.spyOn(Date, 'now').mockReturnValue(1700000000000);
});

const small = () => new File([new Uint8Array(10)], 'nina.jpeg', { type: 'image/jpeg' });

test('the path sits in the patient folder, jpeg written as jpg', () => {
  expect(photoPath('c', 'p', 'jpeg', 5)).toBe('c/p/foto-5.jpg');
});

test('success links the new photo, then removes the previous one', async () => {
  await replacePatientPhoto('c', 'p', 'c/p/foto-1.jpg', small());
  expect(calls).toEqual(['upload fotos c/p/foto-1700000000000.jpg', 'link c/p/foto-1700000000000.jpg', 'remove c/p/foto-1.jpg']);
});

test('a refused link removes the new object and keeps the previous one', async () => {
  linkFails = true;
  await expect(replacePatientPhoto('c', 'p', 'c/p/foto-1.jpg', small())).rejects.toThrow('recusado');
  expect(calls).toEqual(['upload fotos c/p/foto-1700000000000.jpg', 'link c/p/foto-1700000000000.jpg', 'remove c/p/foto-1700000000000.jpg']);
});

test('other file types are refused before anything is sent', async () => {
  await expect(replacePatientPhoto('c', 'p', null, new File(['x'], 'a.gif', { type: 'image/gif' }))).rejects.toThrow('Envie uma imagem PNG, JPG ou WEBP.');
  expect(calls).toEqual([]);
});
