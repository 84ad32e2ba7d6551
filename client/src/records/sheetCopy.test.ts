// @vitest-environment happy-dom
import { afterEach, expect, test, vi } from 'vitest';
import { copySheets, fetchedImage } from './sheetCopy';

afterEach(() => {
  document.body.innerHTML = '';
  vi.unstubAllGlobals();
});

function page(html: string): HTMLElement {
  document.body.innerHTML = html;
  return document.body;
}

test('fields become their current values, check boxes their marks; screen-only parts, scripts and buttons go', async () => {
  const root = page(`
    <nav class="no-print">Abas</nav>
    <article class="pd-sheet" contenteditable="true"><h1>Cardápio de Thor</h1>
      <p>Porção <input value="" aria-label="g"> g</p>
      <label><input type="checkbox" checked> Frango</label><label><input type="checkbox"> Arroz</label>
      <textarea>velho</textarea>
      <select><option value="a">Manhã</option><option value="b">Noite</option></select>
      <div class="no-print">Escolha os exames</div><div data-no-print>dica</div>
      <button>Imprimir</button><script>alert(1)</script><style>p{}</style>
    </article>
    <article class="pd-sheet"><p>Segunda folha</p></article>`);
  (root.querySelector('input[aria-label="g"]') as HTMLInputElement).value = '120';
  (root.querySelector('textarea') as HTMLTextAreaElement).value = 'Duas refeições\npor dia';
  (root.querySelector('select') as HTMLSelectElement).value = 'b';
  const html = await copySheets(root, async () => null);
  const copy = page(`<div>${html}</div>`);
  expect(copy.querySelectorAll('article')).toHaveLength(2);
  expect(html).toContain('\n<article');
  expect(copy.querySelector('input, textarea, select, button, script, style, .no-print, [data-no-print], [contenteditable]')).toBeNull();
  const text = copy.textContent!.replace(/\s+/g, ' ');
  expect(text).toContain('Porção 120 g');
  expect(text).toContain('☑ Frango');
  expect(text).toContain('☐ Arroz');
  expect(text).toContain('Noite');
  expect(copy.querySelector('.pd-sheet-text')!.textContent).toBe('Duas refeições\npor dia');
  expect(text).toContain('Segunda folha');
  expect(text).not.toContain('Abas');
});

test('small images travel inline, large ones and unreadable ones are removed', async () => {
  const small = `data:image/png;base64,${'A'.repeat(1000)}`;
  const huge = `data:image/png;base64,${'A'.repeat(2_200_000)}`;
  const root = page(`<article class="pd-sheet"><p>Folha com imagens</p>
    <img alt="logo" src="https://armazem/logo.png"><img alt="inline" src="${small}"><img alt="enorme" src="${huge}"><img alt="quebrada" src="https://armazem/x.png"></article>`);
  const html = await copySheets(root, async (source) => (source.endsWith('logo.png') ? 'data:image/png;base64,TE9HTw==' : null));
  const copy = page(html!);
  expect(Array.from(copy.querySelectorAll('img')).map((image) => [image.alt, image.getAttribute('src')!.slice(0, 30)])).toEqual([
    ['logo', 'data:image/png;base64,TE9HTw=='],
    ['inline', small.slice(0, 30)],
  ]);
});

test.each([
  [1_500_000, true],
  [1_600_000, false],
])('a fetched image of %i bytes is inlined: %s', async (size, kept) => {
  vi.stubGlobal('fetch', async () => new Response(new Blob([new Uint8Array(size)], { type: 'image/png' })));
  const result = await fetchedImage('https://armazem/foto.png');
  expect(result === null).toBe(!kept);
  if (kept) expect(result).toMatch(/^data:image\/png;base64,/);
});

test('a screen without sheets has no printout to send', async () => {
  expect(await copySheets(page('<main><p>Outra tela qualquer</p></main>'))).toBeNull();
});
