// Foods in a real browser against a real server: search over the shipped base, the food page,
// the editor (1 kg basis, the sum warning, a copy, archive), clinics kept apart, Spanish names,
// the ranking by nutrient, and a food editor's validation and corrections.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { seriousViolations } from '../a11y.js';
import { newVeterinarian, otherSession } from '../flows.js';
import { root } from '../../support/server.js';
import { artifactsDir, keepScreenshotOnFailure, launchBrowser, startServer } from '../harness.js';
import { inSpanishOn } from '../scenario.js';

const shots = join(artifactsDir, 'foods');

let server;
let browser;
let page;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await startServer({ env: { PRADELO_DB_SYNC: 'normal', PRADELO_SEED_DIR: join(root, 'server/seed') } });
  browser = await launchBrowser();
  page = await newPage();
  await newVeterinarian(page, server, 'alimentos.e2e@clinica.com.br', 'Clínica Alimentos');
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function newPage() {
  // axe-core is injected as a script, which the page's own policy would refuse.
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
  const opened = await context.newPage();
  opened.on('dialog', (dialog) => void dialog.accept());
  return opened;
}

const step = (name, body) => keepScreenshotOnFailure(page, name, body);
const shot = (name, on = page) => on.screenshot({ path: join(shots, `${name}.png`) });

async function noSeriousViolations(on = page) {
  assert.deepEqual(await seriousViolations(on), []);
}

// A screen opens fresh: going to the same address would keep the screen and its typed state.
async function open(path, on = page) {
  await on.goto(`${server.url}/#/pacientes`);
  await on.goto(`${server.url}/#${path}`);
}

async function openList(on = page) {
  await open('/alimentos', on);
  await on.getByRole('heading', { name: 'Alimentos', exact: true }).waitFor();
  await on.locator('.pd-food-rows').waitFor();
}

async function search(text, on = page) {
  await on.getByRole('searchbox', { name: 'Buscar' }).fill(text);
}

const rowNames = (on = page) => on.locator('.pd-food-rows .pd-food-name').allInnerTexts();

async function nutrient(code, value) {
  await page.locator(`#pd-nutriente-${code}`).fill(value);
}

const inSpanish = (body) => inSpanishOn(page, body);

test('search "frango cozido" finds the TACO foods; the food page shows their values', () =>
  step('foods-search', async () => {
    await openList();
    await search('frango cozido');
    const names = await rowNames();
    assert.ok(names.length > 0 && names.every((name) => /frango/i.test(name)), names.join('\n'));
    assert.match(await page.locator('.pd-food-rows .pd-food-sub').first().innerText(), /Tabela TACO/);
    await noSeriousViolations();
    await shot('list-pt');
    await page.locator('.pd-food-rows a').first().click();
    await page.getByText(/\d+ de \d+ nutrientes cadastrados/).waitFor();
    await page.getByRole('link', { name: 'Copiar para a clínica' }).waitFor();
    await page.getByRole('table').filter({ hasText: 'Proteína' }).first().waitFor();
    await noSeriousViolations();
    await shot('page-pt');
  }));

test('a ração typed per 1 kg with protein 250 g is stored as 25 g per 100 g', () =>
  step('foods-racao', async () => {
    await open('/alimentos/novo');
    await page.getByRole('heading', { name: 'Novo alimento da clínica' }).waitFor();
    await page.getByLabel('Nome *').fill('Ração Teste Adulto');
    await page.getByLabel('Tipo', { exact: true }).selectOption('racao');
    assert.equal(await page.getByLabel('Valores por').inputValue(), '1kg');
    await nutrient('proteina', '250');
    await page.getByText('= 25 g por 100 g').waitFor();
    await noSeriousViolations();
    await shot('editor-pt');
    await page.getByRole('button', { name: 'Cadastrar alimento' }).click();
    await page.getByRole('heading', { name: 'Ração Teste Adulto' }).waitFor();
    const protein = page.getByRole('row', { name: /^Proteína/ });
    assert.match(await protein.innerText(), /25 g/);
  }));

test('a sum above 100 g warns once, then saving again goes through', () =>
  step('foods-sum', async () => {
    await open('/alimentos/novo');
    await page.getByLabel('Nome *').fill('Mistura Soma Alta');
    await nutrient('proteina', '40');
    await nutrient('gordura_total', '11');
    await nutrient('umidade', '50');
    await page.getByRole('button', { name: 'Cadastrar alimento' }).click();
    await page.getByText('Proteína + gordura + carboidrato + umidade somam 101 g em 100 g.', { exact: false }).waitFor();
    await page.getByText('Confira os campos destacados.').waitFor();
    await page.getByRole('button', { name: 'Cadastrar alimento' }).click();
    await page.getByRole('heading', { name: 'Mistura Soma Alta' }).waitFor();
  }));

test('a base food copied to the clinic, then archived, is no longer found', () =>
  step('foods-copy', async () => {
    await openList();
    await search('grão de bico cru');
    await page.locator('.pd-food-rows a').first().click();
    await page.getByRole('link', { name: 'Copiar para a clínica' }).waitFor();
    const baseName = (await page.getByRole('heading', { level: 1 }).innerText()).trim();
    await page.getByRole('link', { name: 'Copiar para a clínica' }).click();
    await page.getByRole('heading', { name: 'Copiar alimento para a clínica' }).waitFor();
    const copyName = `${baseName} (cópia da clínica)`;
    assert.equal(await page.getByLabel('Nome *').inputValue(), copyName);
    assert.equal(await page.getByLabel('Fonte').inputValue(), `Cópia de: ${baseName}`);
    await page.getByRole('button', { name: 'Cadastrar alimento' }).click();
    await page.getByRole('heading', { name: copyName }).waitFor();
    await page.getByText('Da clínica').first().waitFor();
    await openList();
    await search('cópia da clínica');
    assert.ok((await rowNames()).includes(copyName));
    await page.locator('.pd-food-rows a', { hasText: copyName }).click();
    await page.getByRole('link', { name: 'Editar', exact: true }).click();
    await page.getByRole('heading', { name: 'Editar alimento da clínica' }).waitFor();
    await page.getByRole('button', { name: 'Arquivar' }).click();
    await page.locator('.pd-food-rows').waitFor();
    await search('cópia da clínica');
    await page.getByText('Nenhum alimento encontrado').waitFor();
  }));

test('another clinic never sees the clinic\'s own food', async () => {
  const other = await newPage();
  await keepScreenshotOnFailure(other, 'foods-other-clinic', async () => {
    await newVeterinarian(other, server, 'outra.e2e@clinica.com.br', 'Outra Clínica');
    await openList(other);
    await search('Ração Teste Adulto', other);
    await other.getByText('Nenhum alimento encontrado').waitFor();
    await search('frango cozido', other);
    assert.ok((await rowNames(other)).length > 0);
  });
  await other.context().close();
});

test('ranking by calcium: "Quem tem mais" among foods starts with "Lambari, congelado, frito"', () =>
  step('foods-ranking', async () => {
    await openList();
    await page.getByRole('button', { name: 'Ordenar por nutriente' }).click();
    await page.getByLabel('Tipo', { exact: true }).selectOption('alimento');
    const first = page.locator('.pd-food-ranking-rows li').first();
    await first.waitFor();
    await page.waitForFunction(() => document.querySelector('.pd-food-ranking-rows li .pd-food-name')?.textContent === 'Lambari, congelado, frito');
    assert.match(await first.innerText(), /^1\s/);
    await noSeriousViolations();
    await shot('ranking-pt');
  }));

test('in Spanish the list shows "Garbanzo, crudo", found by "grão" as well', () =>
  step('foods-spanish', async () => {
    await inSpanish(async () => {
      await page.goto(`${server.url}/#/alimentos`);
      await page.locator('.pd-food-rows').waitFor();
      await search('garbanzo');
      await page.locator('.pd-food-rows .pd-food-name', { hasText: /^Garbanzo, crudo$/ }).waitFor();
      await search('grão');
      await page.locator('.pd-food-rows .pd-food-name', { hasText: /^Garbanzo, crudo$/ }).waitFor();
      await noSeriousViolations();
      await shot('list-es');
      await page.locator('.pd-food-rows a', { hasText: 'Garbanzo, crudo' }).first().click();
      await page.getByText(/\d+ de \d+ nutrientes registrados/).waitFor();
      await shot('page-es');
      await open('/alimentos/novo');
      await page.locator('#pd-nutriente-proteina').waitFor();
      await shot('editor-es');
      await page.goto(`${server.url}/#/alimentos`);
      await page.getByRole('button', { name: 'Ordenar por nutriente' }).click();
      await page.locator('.pd-food-ranking-rows li').first().waitFor();
      await noSeriousViolations();
      await shot('ranking-es');
    });
  }));

test('a food editor validates a pending base food and applies the corrections shown', async () => {
  const email = 'equipe.e2e@pradelo.com.br';
  const editorPage = await newPage();
  await keepScreenshotOnFailure(editorPage, 'foods-editor', async () => {
    await newVeterinarian(editorPage, server, email, 'Clínica da Equipe');
    const binary = process.env.PRADELO_SERVER_BINARY ?? join(root, 'build/bin/pradelo-server');
    execFileSync(binary, ['food-editor', 'add', email, `--data-dir=${server.dataDir}`], { encoding: 'utf8' });
    const rest = await otherSession(server, email);
    const pending = await rest('rpc/save_food', {
      method: 'POST',
      body: { p_id: crypto.randomUUID(), p_base: true, p_food: { name: 'Suplemento Equipe Pendente', kind: 'suplemento' }, p_values: { calcio: '500' } },
    });
    assert.equal(pending.status, 200, JSON.stringify(pending.data));
    const corrected = await rest('rpc/save_food', {
      method: 'POST',
      body: { p_id: crypto.randomUUID(), p_base: true, p_food: { name: 'Sardinha Equipe Corrigida', kind: 'alimento' }, p_values: { calcio: '300' } },
    });
    await rest('rpc/review_base_food', { method: 'POST', body: { p_food: corrected.data.id, p_ok: true } });
    const proposal = await rest('food_corrections', { method: 'POST', body: { id: crypto.randomUUID(), food_id: corrected.data.id, field: 'calcio', old_value: '300', new_value: '350', note: 'Rótulo novo' } });
    assert.equal(proposal.status, 201, JSON.stringify(proposal.data));

    await editorPage.reload();
    await openList(editorPage);
    await editorPage.getByRole('link', { name: 'Novo na base Pradelo' }).waitFor();
    await editorPage.getByLabel('Tipo', { exact: true }).selectOption('validar');
    await editorPage.locator('.pd-food-rows .pd-food-name', { hasText: 'Suplemento Equipe Pendente' }).click();
    await editorPage.getByText('Aguardando validação.').waitFor();
    await editorPage.getByRole('button', { name: 'Validar' }).click();
    await editorPage.getByText('Aguardando validação.').waitFor({ state: 'detached' });

    await open(`/alimentos/${corrected.data.id}`, editorPage);
    await editorPage.getByRole('heading', { name: 'Correções aguardando a sua validação' }).waitFor();
    await noSeriousViolations(editorPage);
    await shot('corrections-pt', editorPage);
    await editorPage.getByRole('button', { name: 'Aplicar correções' }).click();
    await editorPage.getByRole('heading', { name: 'Correções aguardando a sua validação' }).waitFor({ state: 'detached' });
    await editorPage.getByRole('row', { name: /^Cálcio/ }).filter({ hasText: '350 mg' }).waitFor();
  });
  await editorPage.context().close();
});
