import { expect, test } from 'vitest';
import { clearPaper, signatureSize } from './signatureImage';

test.each([
  ['mean 215 is ink and stays', [215, 215, 215], 255],
  ['mean 216 is paper and turns transparent', [216, 216, 216], 0],
  ['a grey just above the threshold goes too', [230, 210, 210], 0],
  ['dark ink stays', [29, 36, 51], 255],
])('%s', (_name, rgb, alpha) => {
  expect(clearPaper(new Uint8ClampedArray([...rgb, 255]))[3]).toBe(alpha);
});

test.each([
  [[1200, 200], { width: 600, height: 100 }],
  [[300, 600], { width: 100, height: 200 }],
  [[120, 40], { width: 120, height: 40 }],
  [[6000, 1], { width: 600, height: 1 }],
])('%j fits within 600 × 200 without enlarging', ([width, height], size) => {
  expect(signatureSize(width!, height!)).toEqual(size);
});
