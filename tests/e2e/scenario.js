// The frame a clinic scenario stands on: one server and one browser for the whole file, a
// veterinarian signed in with a clinic of their own, a data-service session beside the page for
// seeding rows, and the steps every scenario repeats (screenshots, axe-core, Spanish).
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { seriousViolations } from './a11y.js';
import { newVeterinarian, otherSession } from './flows.js';
import { artifactsDir, keepScreenshotOnFailure, launchBrowser, startServer } from './harness.js';

/**
 * Registers the file's `before`/`after` hooks and answers the scene; its `page`, `clinicId`,
 * `server`, `browser` and `rest` are set once the `before` hook has run, which then calls
 * `ready(scene)` (a second root `before` would not wait for this one).
 */
export function clinicScenario({ email, clinicName, folder, viewport = { width: 1280, height: 820 }, serverArgs = [], ready = () => {} }) {
  const shots = join(artifactsDir, folder);
  const scene = {
    shots,
    server: null,
    browser: null,
    page: null,
    clinicId: null,
    rest: null,
    step: (name, body) => keepScreenshotOnFailure(scene.page, name, body),
    shot: (name) => scene.page.screenshot({ path: join(shots, `${name}.png`) }),
    noSeriousViolations: async () => assert.deepEqual(await seriousViolations(scene.page), []),
    /** A row of the clinic written through the data service; answers the stored row. */
    insert: async (table, row) => {
      const answer = await scene.rest(table, { method: 'POST', body: { id: crypto.randomUUID(), clinic_id: scene.clinicId, ...row } });
      assert.equal(answer.status, 201, JSON.stringify(answer.data));
      return answer.data[0];
    },
    /** Runs `body` with the interface in Spanish, and switches back to Portuguese after it. */
    inSpanish: async (body) => {
      await chooseLanguage(scene.page, 'es');
      try {
        await body();
      } finally {
        await chooseLanguage(scene.page, 'pt');
      }
    },
  };

  before(async () => {
    mkdirSync(shots, { recursive: true });
    scene.server = await startServer({ args: serverArgs });
    scene.browser = await launchBrowser();
    // axe-core is injected as a script, which the page's own policy would refuse.
    const context = await scene.browser.newContext({ locale: 'pt-BR', viewport, bypassCSP: true });
    scene.page = await context.newPage();
    scene.clinicId = await newVeterinarian(scene.page, scene.server, email, clinicName);
    scene.rest = await otherSession(scene.server, email);
    await ready(scene);
  });

  after(async () => {
    await scene.browser?.close();
    await scene.server?.stop();
  });

  return scene;
}

async function chooseLanguage(page, language) {
  await page.locator('.account-button').click();
  await Promise.all([page.waitForEvent('load'), page.getByLabel('Idioma').selectOption(language)]);
}
