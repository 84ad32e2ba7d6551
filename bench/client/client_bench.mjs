// The client's first impression: how much JavaScript the sign-in page needs (gzip), and how
// long a fresh browser takes to show a usable sign-in screen from a local server.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { root, startServer } from '../../tests/support/server.js';
import { median } from '../support.mjs';
import { launchChromium } from './support.mjs';

const dist = join(root, 'client/dist');
const runs = 15;
const goals = { initialKb: 250, usableMs: 1000 };

function initialAssets() {
  const html = readFileSync(join(dist, 'index.html'), 'utf8');
  const paths = [...html.matchAll(/(?:src|href)="\/?(assets\/[^"]+\.(?:js|css))"/g)].map((match) => match[1]);
  return [...new Set(paths)];
}

function gzipKb(path) {
  return gzipSync(readFileSync(join(dist, path)), { level: 9 }).length / 1024;
}

const assets = initialAssets();
const scripts = assets.filter((path) => path.endsWith('.js'));
const initialJsKb = scripts.reduce((sum, path) => sum + gzipKb(path), 0);
const cssKb = assets.filter((path) => path.endsWith('.css')).reduce((sum, path) => sum + gzipKb(path), 0);
console.log(`initial JavaScript (gzip): ${initialJsKb.toFixed(1)} KB in ${scripts.length} file(s)  [goal ≤ ${goals.initialKb} KB]`);
console.log(`initial style sheet (gzip): ${cssKb.toFixed(1)} KB`);

const server = await startServer();
const browser = await launchChromium();
try {
  const times = [];
  for (let run = 0; run < runs; run++) {
    // A new context each time: nothing cached, as on a first visit.
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${server.url}/`, { waitUntil: 'commit' });
    await page.getByLabel('E-mail').waitFor({ state: 'visible' });
    await page.getByLabel('E-mail').click();
    times.push(await page.evaluate(() => performance.now()));
    await context.close();
  }
  const usable = median(times);
  console.log(`sign-in screen usable: median ${usable.toFixed(0)} ms over ${runs} cold loads (best ${Math.min(...times).toFixed(0)} ms)  [goal ≤ ${goals.usableMs} ms]`);
} finally {
  await browser.close();
  await server.stop();
}
