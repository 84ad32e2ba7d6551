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

test('the start page shows the resting energy computed by the WebAssembly engine', () =>
  withPage('start-page', async (page) => {
    await page.goto(`${server.url}/`);
    await page.getByRole('heading', { name: 'Pradelo' }).waitFor();
    await page.getByText('393,6 kcal').waitFor({ timeout: 10_000 });
    assert.equal(await page.title(), 'Pradelo');
    assert.equal(await page.locator('html').getAttribute('lang'), 'pt-BR');
  }));

test('a screen path reloaded in the browser still gets the client', () =>
  withPage('screen-path', async (page) => {
    await page.goto(`${server.url}/pacientes`);
    await page.getByText('393,6 kcal').waitFor({ timeout: 10_000 });
  }));
