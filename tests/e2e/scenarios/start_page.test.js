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

async function withPage(name, scenario) {
  const page = await browser.newPage();
  try {
    await scenario(page);
  } catch (error) {
    await screenshotOnFailure(page, name);
    throw error;
  } finally {
    await page.close();
  }
}

test('the start page is the sign-in screen, in Portuguese', () =>
  withPage('start-page', async (page) => {
    await page.goto(`${server.url}/`);
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
    assert.equal(await page.title(), 'Pradelo');
    assert.equal(await page.locator('html').getAttribute('lang'), 'pt-BR');
  }));

test('a screen path reloaded in the browser still gets the client', () =>
  withPage('screen-path', async (page) => {
    await page.goto(`${server.url}/pacientes`);
    await page.getByRole('heading', { name: 'Entrar' }).waitFor();
  }));

test('a route of the owner page opens without the clinic area', () =>
  withPage('owner-page', async (page) => {
    await page.goto(`${server.url}/#/p/${'0a'.repeat(20)}`);
    await page.getByRole('heading', { name: 'Página do tutor' }).waitFor();
    assert.equal(await page.getByRole('heading', { name: 'Entrar' }).count(), 0);
  }));
