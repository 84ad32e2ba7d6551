// The nutraceutical catalog in a real browser against a real server with the shipped data:
// search, a new row with a bad dose range fixed, a copy of a base row edited, a pathology with
// marked and starred nutraceuticals, and the medications filtered by type and class.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { root } from '../../support/server.js';
import { clinicScenario } from '../scenario.js';

const email = 'catalogo.e2e@clinica.com.br';
let server;
let page;
let clinicId;
let rest;

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Catálogo',
  folder: 'catalog',
  server: { env: { PRADELO_SEED_DIR: join(root, 'server/seed') } },
  ready: (ready) => ({ server, page, clinicId, rest } = ready),
});
const { step, shot, noSeriousViolations, inSpanish } = scene;

const go = (path) => page.evaluate((hash) => { window.location.hash = hash; }, path);

test('the catalog lists the shipped rows and ranks a search by name', () =>
  step('catalog-search', async () => {
    await go('/nutraceuticos');
    await page.getByRole('heading', { name: 'Nutracêuticos', exact: true }).waitFor();
    await page.getByText('9 no catálogo').waitFor();
    await page.getByRole('searchbox', { name: 'Buscar: ômega, taurina, antioxidante…' }).fill('selenio');
    await page.getByRole('link', { name: 'SELÊNIO' }).waitFor();
    assert.equal(await page.locator('.pd-catalog-row-head a').count(), 1);
    await page.getByRole('searchbox', { name: 'Buscar: ômega, taurina, antioxidante…' }).fill('');
    await noSeriousViolations();
    await shot('catalog-pt');
    await inSpanish(async () => {
      await page.getByText('9 en el catálogo').waitFor();
      await shot('catalog-es');
    });
  }));

test('a new row with a bad range is refused, then saved with its dose text', () =>
  step('catalog-new', async () => {
    await go('/nutraceuticos/novo');
    await page.getByLabel('Nome *').fill('Ômega 3 da casa');
    await page.getByLabel('Espécie').selectOption('cao');
    await page.getByLabel('Unidade *').selectOption('mg');
    await page.getByLabel('Dose mínima por kg').fill('30');
    await page.getByLabel('Dose máxima por kg').fill('20');
    await page.getByRole('button', { name: 'Cadastrar nutracêutico' }).click();
    await page.getByText('A dose máxima não pode ser menor que a mínima.').waitFor();
    await noSeriousViolations();
    await shot('editor-error-pt');
    await page.getByLabel('Dose máxima por kg').fill('50,5');
    await page.getByRole('button', { name: 'Cadastrar nutracêutico' }).click();
    await page.getByRole('heading', { name: 'Ômega 3 da casa' }).waitFor();
    await page.getByText('30 a 50,5 mg/kg').waitFor();
    await noSeriousViolations();
    await shot('page-pt');
  }));

test('copying a base row keeps its columns and opens the copy to edit', () =>
  step('catalog-copy', async () => {
    await go('/nutraceuticos');
    await page.getByRole('link', { name: 'VITAMINA E' }).click();
    await page.getByText('Fonte: FEDIAF', { exact: false }).waitFor();
    await page.getByRole('button', { name: 'Copiar para a clínica' }).click();
    await page.getByRole('heading', { name: 'Editar nutracêutico' }).waitFor();
    await page.getByLabel('Dose mínima por kg').fill('1');
    await page.getByRole('button', { name: 'Salvar alterações' }).click();
    await page.getByText('1 UI/kg').waitFor();
    await page.getByText('Cadastro da clínica').waitFor();
    const copies = await rest(`nutraceuticals?clinic_id=eq.${clinicId}&name=eq.VITAMINA%20E&select=name_es,notes_es,search_terms,is_medicine`);
    assert.equal(copies.data.length, 1);
    assert.equal(copies.data[0].name_es, 'VITAMINA E');
    assert.ok(copies.data[0].notes_es && copies.data[0].search_terms);
    await shot('copy-pt');
    await inSpanish(async () => {
      await page.getByText('Registro de la clínica').waitFor();
      await noSeriousViolations();
      await shot('copy-es');
    });
  }));

test('a new pathology gets marked nutraceuticals, and a star makes one principal', () =>
  step('catalog-pathology', async () => {
    await go('/nutraceuticos');
    await page.getByRole('button', { name: 'Buscar por patologia' }).click();
    await page.getByRole('button', { name: 'Nova patologia' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Nome da patologia').fill('Dermatite do teste');
    await dialog.getByLabel('Espécie').selectOption('cao');
    await dialog.getByRole('checkbox', { name: 'Ômega 3 da casa' }).check();
    await dialog.getByRole('checkbox', { name: 'VITAMINA E (da clínica)' }).check();
    await dialog.getByRole('button', { name: 'Criar patologia' }).click();
    await page.getByRole('tab', { name: /Todos \(2\)/ }).waitFor();
    await page.getByRole('button', { name: 'Marcar como principal' }).first().click();
    await page.getByText('★ Principal · Prof. Velmo').waitFor();
    await page.getByRole('tab', { name: /Principais \(1\)/ }).waitFor();
    await page.getByRole('checkbox', { name: /Marcar .* para a receita/ }).first().check();
    await page.getByText('1 nutracêutico marcado para a receita').waitFor();
    assert.equal(await page.evaluate(() => sessionStorage.getItem('pd-nutra-aba')), 'patologias-nutra');
    await noSeriousViolations();
    await shot('pathology-pt');
  }));

test('medications are filtered by type and class', () =>
  step('catalog-medications', async () => {
    for (const [name, notes] of [
      ['Fenobarbital manipulado', 'Medicamento (anticonvulsivante) de teste.'],
      ['Produto comercial de teste', 'Medicamento veterinário comercial (antibiótico). Linha de teste.'],
    ]) {
      const answer = await rest('nutraceuticals', { method: 'POST', body: { clinic_id: clinicId, name, unit: 'mg', notes, is_medicine: true } });
      assert.equal(answer.status, 201, JSON.stringify(answer.data));
    }
    await go('/medicamentos');
    await page.getByText('2 medicamentos').waitFor();
    await page.getByLabel('Tipo').selectOption('comerciais');
    await page.getByRole('button', { name: /Produto comercial de teste/ }).waitFor();
    assert.equal(await page.locator('.pd-catalog-row-button').count(), 1);
    await page.getByLabel('Tipo').selectOption('todos');
    await page.getByLabel('Classe').selectOption('anticonvulsivante');
    await page.getByRole('button', { name: /Fenobarbital manipulado/ }).click();
    await page.getByText('Medicamento (anticonvulsivante) de teste.').waitFor();
    await noSeriousViolations();
    await shot('medications-pt');
    await inSpanish(async () => {
      await page.getByText('2 medicamentos').waitFor();
      await shot('medications-es');
    });
  }));
