import { describe, expect, it } from 'vitest';
import { printStylingFor, type PrintStyling } from './printStyling';

describe('printStylingFor', () => {
  const cases: Array<[string, string, PrintStyling]> = [
    ['Chromium 131', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36', { classes: ['print-chromium'], a4Rule: false }],
    ['Chromium 120', 'Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36', { classes: ['print-chromium'], a4Rule: false }],
    ['Chromium 119', 'Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.0.0 Safari/537.36', { classes: ['print-chromium', 'print-safari'], a4Rule: true }],
    ['Edge 118', 'Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/118.0.0.0 Safari/537.36 Edg/118.0', { classes: ['print-chromium', 'print-safari'], a4Rule: true }],
    ['WebKitGTK desktop host', 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15', { classes: ['print-safari'], a4Rule: true }],
    ['Chrome on iPhone (WebKit)', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) CriOS/120.0 Mobile/15E148 Safari/604.1', { classes: ['print-safari'], a4Rule: true }],
    ['Firefox', 'Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0', { classes: [], a4Rule: false }],
  ];
  it.each(cases)('%s', (_name, userAgent, styling) => {
    expect(printStylingFor(userAgent)).toEqual(styling);
  });
});
