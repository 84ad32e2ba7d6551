// What the Chromium benchmarks share: the browser, the keystroke clock, signing in as the
// seeded veterinarian, and a bare page holding only the bundled WebAssembly engine.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { acceptTerms } from '../../tests/e2e/flows.js';
import { root } from '../../tests/support/server.js';
import { password } from '../support.mjs';

const require = createRequire(join(root, 'tests/e2e/package.json'));
const { chromium } = require('playwright-core');

export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
}

/**
 * An init script: from each key going down to the frame after the page re-rendered for it, in
 * `window.__keys`. Runs inside the page, so it refers to nothing outside itself.
 */
export function watchKeys() {
  window.__keys = [];
  document.addEventListener(
    'keydown',
    (event) => {
      const down = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - down), 0));
    },
    true,
  );
}

/** Signs `email` in on `page` and waits for the patient list; the session then stays in the page's context. */
export async function signIn(page, server, email) {
  await page.goto(`${server.url}/`);
  await page.getByLabel('E-mail').fill(email);
  await page.getByLabel('Senha').fill(password);
  await page.locator('form').getByRole('button', { name: 'Entrar' }).click();
  await acceptTerms(page);
  await page.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
}

/** The engine module to load: the first argument, else the one the build leaves. */
export function enginePathArgument() {
  return process.argv[2] ?? join(root, 'build/wasm/bin/pradelo-engine.mjs');
}

// A page of its own origin: the engine module and nothing else, no server needed.
const engineOrigin = 'http://bench.pradelo.test';

/** A page where `await import('/engine.mjs')` answers the engine at `enginePath`. */
export async function enginePage(browser, enginePath) {
  const page = await browser.newPage();
  await page.route(`${engineOrigin}/**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/engine.mjs') return route.fulfill({ contentType: 'text/javascript', body: readFileSync(enginePath) });
    return route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>bench</title>' });
  });
  await page.goto(`${engineOrigin}/`);
  return page;
}
