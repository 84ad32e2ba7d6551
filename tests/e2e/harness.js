// Starts the real pradelo-server on a free port with a temporary data directory and
// drives Debian's Chromium against it.
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const artifactsDir = join(root, 'tests/e2e/artifacts');

export { startServer } from '../support/server.js';

export function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// Keeps a screenshot of the page when a scenario fails, for a person to look at.
export async function screenshotOnFailure(page, name) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: join(artifactsDir, `${name}.png`), fullPage: true }).catch(() => {});
}

// Runs one step of a scenario; a failing step leaves its screenshot.
export async function keepScreenshotOnFailure(page, name, body) {
  try {
    await body();
  } catch (error) {
    await screenshotOnFailure(page, name);
    throw error;
  }
}
