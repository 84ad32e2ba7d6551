// Starts the real pradelo-server on a free port with a temporary data directory and
// drives Debian's Chromium against it.
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const artifactsDir = join(root, 'tests/e2e/artifacts');

import { startServer as startRealServer } from '../support/server.js';

/**
 * The real server for one scenario file. Computer confirmation is off (every browser counts as
 * confirmed) unless the scenario is about it: `startServer({ confirmComputers: true })`.
 */
export function startServer({ confirmComputers = false, env = {}, ...options } = {}) {
  return startRealServer({ ...options, env: { PRADELO_WEB_DEVICE_CONFIRM: confirmComputers ? 'on' : 'off', ...env } });
}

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
