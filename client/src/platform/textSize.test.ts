// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { parseTextSize, setTextSize, storedTextSize, textSizeKey } from './textSize';

describe('parseTextSize', () => {
  const cases: Array<[string | null, number]> = [
    [null, 1],
    ['', 1],
    ['0.9', 0.9],
    ['1.15', 1.15],
    ['1.3', 1.3],
    ['1', 1],
    ['2', 1],
    ['1.2', 1],
    ['grande', 1],
  ];
  it.each(cases)('%s → %s', (stored, size) => {
    expect(parseTextSize(stored)).toBe(size);
  });
});

describe('setTextSize', () => {
  beforeEach(() => localStorage.clear());

  const cases: Array<[number, string | null, string]> = [
    [1.15, '1.15', '1.15'],
    [0.9, '0.9', '0.9'],
    [1, null, ''],
    [2, null, ''],
  ];
  it.each(cases)('%s stores %s and zooms to "%s"', (size, stored, zoom) => {
    localStorage.setItem(textSizeKey, '1.3');
    setTextSize(size);
    expect(localStorage.getItem(textSizeKey)).toBe(stored);
    expect(document.documentElement.style.getPropertyValue('zoom')).toBe(zoom);
    expect(document.documentElement.style.getPropertyValue('--pd-text-scale')).toBe(zoom);
    expect(storedTextSize()).toBe(stored === null ? 1 : Number(stored));
  });
});
