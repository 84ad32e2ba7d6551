// The start page and the served client under its own content security policy: every page here
// runs without a refused load, and an owner sheet shown in a sandboxed frame (from srcdoc or
// blob:) keeps its styles and images.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, screenshotOnFailure, startServer } from '../harness.js';

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// A page that keeps every refusal of its policy, as the browser reports them.
async function withWatchedPage(name, scenario) {
  const page = await browser.newPage();
  const refusals = [];
  page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) refusals.push(message.text());
  });
  await page.exposeFunction('reportRefusal', (text) => refusals.push(text));
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      window.reportRefusal(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  try {
    await scenario(page);
    assert.deepEqual(refusals, []);
  } catch (error) {
    await screenshotOnFailure(page, name);
    throw error;
  } finally {
    await page.close();
  }
}

test('the start page is the sign-in screen, in Portuguese', () =>
  withWatchedPage('start-page', async (page) => {
    await page.goto(`${server.url}/`);
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
    assert.equal(await page.title(), 'Pradelo');
    assert.equal(await page.locator('html').getAttribute('lang'), 'pt-BR');
  }));

test('a screen path reloaded in the browser still gets the client', () =>
  withWatchedPage('screen-path', async (page) => {
    await page.goto(`${server.url}/pacientes`);
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
  }));

test('a route of the owner page opens without the clinic area', () =>
  withWatchedPage('owner-page', async (page) => {
    await page.goto(`${server.url}/#/p/${'0a'.repeat(20)}`);
    await page.getByRole('heading', { name: 'Link não encontrado' }).waitFor();
    assert.equal(await page.getByRole('heading', { name: 'Entrar' }).count(), 0);
  }));

// The smallest PNG, as an owner sheet embeds a clinic logo.
const logo = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const sheet = `<!doctype html><html><head><meta charset="utf-8"><style>h1 { color: rgb(10, 120, 60); }</style></head>
<body><h1 style="font-size: 30px">Cardápio da Mel</h1><img alt="logo" src="${logo}"></body></html>`;

test('the sign-in page loads with nothing refused by its policy', () =>
  withWatchedPage('policy-start', async (page) => {
    const response = await page.goto(`${server.url}/`);
    assert.match(response.headers()['content-security-policy'], /frame-ancestors 'none'/);
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
  }));

test('the owner page shows a sheet in a sandboxed frame, from srcdoc and from blob:', () =>
  withWatchedPage('policy-owner-sheet', async (page) => {
    await page.goto(`${server.url}/p/${'ab12'.repeat(10)}`);
    await page.getByRole('heading', { name: 'Link não encontrado' }).waitFor();
    await page.evaluate((html) => {
      const fromSrcdoc = document.createElement('iframe');
      fromSrcdoc.name = 'srcdoc';
      fromSrcdoc.sandbox = '';
      fromSrcdoc.srcdoc = html;
      const fromBlob = document.createElement('iframe');
      fromBlob.name = 'blob';
      fromBlob.sandbox = '';
      fromBlob.src = URL.createObjectURL(new Blob([html], { type: 'text/html' }));
      document.body.append(fromSrcdoc, fromBlob);
    }, sheet);
    for (const name of ['srcdoc', 'blob']) {
      const frame = page.frameLocator(`iframe[name="${name}"]`);
      await frame.getByRole('heading', { name: 'Cardápio da Mel' }).waitFor();
      const heading = frame.getByRole('heading', { name: 'Cardápio da Mel' });
      assert.equal(await heading.evaluate((element) => getComputedStyle(element).color), 'rgb(10, 120, 60)', name);
      assert.equal(await heading.evaluate((element) => getComputedStyle(element).fontSize), '30px', name);
      await frame.getByRole('img', { name: 'logo' }).evaluate((image) => image.decode());
      assert.equal(await frame.getByRole('img', { name: 'logo' }).evaluate((image) => image.naturalWidth), 1, name);
    }
  }));
