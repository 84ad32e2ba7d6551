import { describe, expect, test } from 'vitest';
import { extensionOf, fittedSize, prepareImage, type ImageCodec } from './imagePreparation';

const kib = 1024;
const file = (name: string, type: string, size: number) => new File([new Uint8Array(size)], name, { type });

/** Encodes to a blob of the given size and records the size asked for. */
function codec(encodedBytes: number, width = 4000, height = 3000, fail: 'decode' | 'encode' | null = null) {
  const asked: string[] = [];
  const fake: ImageCodec = {
    decode: async () => {
      if (fail === 'decode') throw new Error('decode');
      return { width, height, source: {} as CanvasImageSource };
    },
    encodeJpeg: async (_image, w, h, quality) => {
      if (fail === 'encode') throw new Error('encode');
      asked.push(`${w}x${h}@${quality}`);
      return new Blob([new Uint8Array(encodedBytes)], { type: 'image/jpeg' });
    },
  };
  return { fake, asked };
}

describe('image preparation', () => {
  test.each([
    ['a small JPEG stays', file('a.jpeg', 'image/jpeg', 450 * kib), codec(10), 'image/jpeg', 'jpeg', 450 * kib, []],
    ['a large JPEG is shrunk', file('a.jpg', 'image/jpeg', 451 * kib), codec(100 * kib), 'image/jpeg', 'jpg', 100 * kib, ['1600x1200@0.82']],
    ['a PNG is shrunk when smaller', file('b.PNG', 'image/png', 200 * kib), codec(50 * kib), 'image/jpeg', 'jpg', 50 * kib, ['1600x1200@0.82']],
    ['a PNG stays when the JPEG is not smaller', file('b.png', 'image/png', 50 * kib), codec(50 * kib), 'image/png', 'png', 50 * kib, ['1600x1200@0.82']],
    ['a PDF stays', file('exame.pdf', 'application/pdf', 5000 * kib), codec(10), 'application/pdf', 'pdf', 5000 * kib, []],
    ['an undecodable HEIC stays', file('c.heic', 'image/heic', 900 * kib), codec(10, 1, 1, 'decode'), 'image/heic', 'heic', 900 * kib, []],
    ['an encoding failure keeps the file', file('d.webp', 'image/webp', 900 * kib), codec(10, 10, 10, 'encode'), 'image/webp', 'webp', 900 * kib, []],
    ['a small picture is never enlarged', file('e.png', 'image/png', 900 * kib), codec(10, 800, 600), 'image/jpeg', 'jpg', 10, ['800x600@0.82']],
  ] as const)('%s', async (_, input, { fake, asked }, type, extension, size, encoded) => {
    const prepared = await prepareImage(input, fake);
    expect([prepared.type, prepared.extension, prepared.blob.size]).toEqual([type, extension, size]);
    expect(asked).toEqual(encoded);
  });

  test.each([
    ['foto.JPG', 'image/jpeg', 'jpg'],
    ['sem-ponto', 'image/png', 'png'],
    ['arquivo.extensaolonga', 'image/webp', 'webp'],
    ['x.', 'application/pdf', 'pdf'],
    ['y', 'application/octet-stream', 'jpg'],
    ['z.tar-gz', 'image/jpeg', 'targz'],
  ])('extension of %s (%s) → %s', (name, type, extension) => expect(extensionOf(name, type)).toBe(extension));

  test('the longer side fits 1,600 pixels and no side is below one', () => {
    expect(fittedSize(3000, 4000)).toEqual({ width: 1200, height: 1600 });
    expect(fittedSize(10000, 2)).toEqual({ width: 1600, height: 1 });
  });
});
