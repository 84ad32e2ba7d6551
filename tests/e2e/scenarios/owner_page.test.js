// The owner's companion page, opened from the clinic's link in fresh browser profiles at a phone
// size: the welcome, the check-in and its streak, meals, two vomits that raise the alert screen,
// a cat that did not eat, the pet's photo, the plan with what to buy and a renewal asked twice,
// the back button, the pets of one device, an expired and a revoked link, and the clinic's own
// preview that sends nothing. Screenshots at 390×844 and 1280×820, in Portuguese and Spanish.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { seriousViolations } from '../a11y.js';
import { keepScreenshotOnFailure } from '../harness.js';
import { clinicScenario } from '../scenario.js';

const phone = { width: 390, height: 844 };
const desktop = { width: 1280, height: 820 };
let server;
let browser;
let page;
const links = {};

const day = (offset) => new Date(Date.now() + offset * 86_400_000).toISOString().slice(0, 10);
const food = (foodId, name, gramsPerDay, fcy) => ({
  foodId, name, catalogName: name, kind: 'alimento', group: null, gramsPerDay, onceMeal: false, fcy, fc: null, factorValidated: true,
});

const scene = clinicScenario({
  email: 'tutor.e2e@clinica.com.br',
  clinicName: 'Clínica Tutor',
  folder: 'owner_page',
  ready: async (ready) => {
    ({ server, browser, page } = ready);
    assert.equal((await ready.rest(`clinics?id=eq.${ready.clinicId}`, { method: 'PATCH', body: { phone: '(11) 3333-4444' } })).status, 200);
    const rex = await ready.insert('patients', { name: 'Rex', species: 'cao' });
    const mimi = await ready.insert('patients', { name: 'Mimi', species: 'gato' });
    const link = (patient, fields) => ready.insert('tutor_links', { patient_id: patient.id, kind: 'cardapio', title: 'Cardápio', html: '<p>x</p>', ...fields });
    links.rx = await link(rex, {
      kind: 'receita', title: 'Receita de Rex', html: '<div class="pd-sheet"><h1>Receita</h1><p>Ômega 3, 1 cápsula 2× ao dia</p></div>',
      plan: { issuedOn: day(-25), formulas: [{ title: 'Ômega 3', days: 30, perDay: 2 }] },
    });
    links.rex = await link(rex, {
      title: 'Cardápio de Rex', html: '<div class="pd-sheet"><h1>Cardápio de Rex</h1><p>Frango cozido 240 g e arroz 120 g por dia, em 2 refeições.</p></div>',
      plan: { v: 1, patientId: rex.id, mealsPerDay: 2, foods: [food('f1', 'Frango cozido', 240, 0.75), food('f2', 'Arroz cozido', 120, 2.6), food('f3', 'Cenoura', 40, null)] },
    });
    links.mimi = await link(mimi, { title: 'Cardápio de Mimi', html: '<p>Sachê</p>' });
    links.expired = await link(mimi, {});
    links.revoked = await link(mimi, {});
    execFileSync('sqlite3', ['-cmd', '.timeout 5000', join(server.dataDir, 'pradelo.db'),
      `UPDATE tutor_links SET expires_at = '2020-01-01T00:00:00.000Z' WHERE id = '${links.expired.id}'`]);
    assert.equal((await ready.rest(`tutor_links?id=eq.${links.revoked.id}`, { method: 'PATCH', body: { revoked_at: new Date().toISOString() } })).status, 200);
  },
});
const { shots } = scene;

const shot = (on, name, options = {}) => on.screenshot({ path: join(shots, `${name}.png`), ...options });
// The notice of the previous registration would cover the form being shown.
const formShot = (on, name) => shot(on, name, { style: '.owner-toast { visibility: hidden; }' });
const step = (on, name, body) => keepScreenshotOnFailure(on, name, body);
const noSerious = async (on) => assert.deepEqual(await seriousViolations(on), []);

async function ownerContext({ viewport = phone, spanish = false } = {}) {
  const context = await browser.newContext({ locale: spanish ? 'es' : 'pt-BR', viewport, bypassCSP: true });
  if (spanish) await context.addInitScript(() => localStorage.setItem('pd-lang', 'es'));
  return context;
}

const toast = (on) => on.locator('.owner-toast');
const tab = (on, name) => on.getByRole('navigation').getByRole('button', { name, exact: true });

async function open(on, token, { welcome = true } = {}) {
  const answer = await on.goto(`${server.url}/p/${token}`);
  if (welcome) await on.getByRole('button', { name: /^(Começar|Comenzar)$/ }).click();
  return answer;
}

async function register(on, kind, fill) {
  await on.getByRole('button', { name: 'Enviar', exact: true }).click();
  await on.getByRole('button', { name: kind, exact: true }).click();
  await fill();
  await on.getByRole('button', { name: 'Enviar para a clínica' }).click();
}

test('the owner of a dog: welcome, check-in, meals, an alert, the photo, the plan and the back button', async () => {
  const context = await ownerContext();
  const owner = await context.newPage();
  try {
    await step(owner, 'owner-welcome', async () => {
      const answer = await owner.goto(`${server.url}/p/${links.rex.token}`);
      assert.equal(answer.headers()['x-robots-tag'], 'noindex, nofollow');
      await owner.getByRole('heading', { name: 'O plano de Rex está pronto' }).waitFor();
      assert.equal(await owner.locator('meta[name="robots"]').getAttribute('content'), 'noindex, nofollow');
      assert.equal(await owner.title(), 'Rex · Clínica Tutor');
      await noSerious(owner);
      await shot(owner, 'welcome-phone-pt');
      await owner.getByRole('button', { name: 'Começar' }).click();
      await owner.reload();
      await owner.getByRole('button', { name: /Como Rex está hoje/ }).waitFor();
      assert.equal(await owner.getByRole('heading', { name: 'O plano de Rex está pronto' }).count(), 0, 'the welcome shows once per link');
    });

    await step(owner, 'owner-checkin', async () => {
      await owner.getByRole('button', { name: /Como Rex está hoje/ }).click();
      await owner.getByText('Passo 1 de 3').waitFor();
      await noSerious(owner);
      await owner.getByRole('button', { name: 'Animado, como sempre' }).click();
      await owner.getByRole('button', { name: 'Comeu tudo' }).click();
      await owner.getByRole('button', { name: 'Tudo bem hoje' }).click();
      await toast(owner).getByText('Feito! Primeiro dia da sequência').waitFor();
      await owner.getByRole('heading', { name: 'Check-in de hoje feito' }).waitFor();
      await owner.getByText('1 dia seguido').first().waitFor();
      await owner.getByRole('button', { name: 'Refeição 1' }).click();
      await toast(owner).getByText('Anotado! Falta 1 refeição hoje.').waitFor();
      await owner.getByRole('button', { name: '✓ Refeição 1' }).waitFor();
      await noSerious(owner);
      await shot(owner, 'today-phone-pt');
    });

    await step(owner, 'owner-vomits', async () => {
      await register(owner, 'Vômito', async () => {
        await owner.getByRole('radio', { name: '1', exact: true }).check();
        await owner.getByRole('radio', { name: 'Espuma' }).check();
        await owner.getByRole('radio', { name: 'Amarelo' }).check();
        await owner.getByRole('radio', { name: 'Em jejum' }).check();
        await owner.getByRole('checkbox', { name: 'Capim ou planta' }).check();
        await owner.getByRole('checkbox', { name: 'Pelo', exact: true }).check();
        await noSerious(owner);
        await owner.getByRole('group', { name: 'Veio junto' }).scrollIntoViewIfNeeded();
        await formShot(owner, 'form-vomit-phone-pt');
      });
      await toast(owner).getByText('Registrado. A clínica vê na ficha de Rex.').waitFor();
      await register(owner, 'Vômito', () => owner.getByRole('radio', { name: '2', exact: true }).check());
      await owner.getByRole('heading', { name: 'Procure atendimento para Rex hoje' }).waitFor();
      await owner.getByRole('alertdialog').getByText('Vômito 3 vezes em 24 horas').waitFor();
      assert.equal(await owner.getByRole('link', { name: 'Ligar para a clínica' }).getAttribute('href'), 'tel:+551133334444');
      await noSerious(owner);
      await shot(owner, 'alert-phone-pt');
      await owner.getByRole('button', { name: 'Voltar para o início' }).click();
    });

    await step(owner, 'owner-stool-details', async () => {
      await register(owner, 'Fezes', async () => {
        await owner.getByRole('radio', { name: 'Firme (ideal)' }).check();
        await owner.getByRole('group', { name: 'Cor' }).getByRole('radio', { name: 'Preta' }).check();
        await owner.getByRole('radio', { name: 'Pouca' }).check();
        await owner.getByRole('group', { name: 'Quantas vezes?' }).getByRole('radio', { name: '2', exact: true }).check();
        await owner.getByRole('checkbox', { name: 'Fez força para sair' }).check();
        await noSerious(owner);
        await owner.getByRole('checkbox', { name: 'Fez força para sair' }).scrollIntoViewIfNeeded();
        await formShot(owner, 'form-stool-phone-pt');
      });
      await toast(owner).getByText('Registrado. A clínica vê na ficha de Rex.').waitFor();
      const stored = execFileSync('sqlite3', ['-json', '-cmd', '.timeout 5000', join(server.dataDir, 'pradelo.db'),
        `SELECT kind, data FROM tutor_entries WHERE kind IN ('vomito', 'fezes') ORDER BY occurred_at, rowid`], { encoding: 'utf8' });
      assert.deepEqual(JSON.parse(stored).map((row) => [row.kind, JSON.parse(row.data)]), [
        ['vomito', { vezes: 1, aspecto: 'espuma', cor: 'amarelo', quando: 'em_jejum', junto: ['pelo', 'capim'] }],
        ['vomito', { vezes: 2 }],
        ['fezes', { escala: 2, cor: 'preta', volume: 'pouca', vezes: 2, esforco: true }],
      ]);
    });

    await step(owner, 'owner-weight-bounds', async () => {
      await owner.getByRole('button', { name: 'Enviar', exact: true }).click();
      await owner.getByRole('button', { name: 'Peso', exact: true }).click();
      const send = owner.getByRole('button', { name: 'Enviar para a clínica' });
      await owner.getByLabel('Peso (kg)').fill('151');
      assert.equal(await send.isDisabled(), true);
      await owner.getByLabel('Peso (kg)').fill('4,5');
      assert.equal(await send.isDisabled(), false);
      await noSerious(owner);
      await send.click();
      await toast(owner).getByText('Registrado. A clínica vê na ficha de Rex.').waitFor();
    });

    await step(owner, 'owner-back-button', async () => {
      const url = owner.url();
      await owner.getByRole('button', { name: 'Enviar', exact: true }).click();
      await owner.getByRole('button', { name: 'Coceira', exact: true }).click();
      await owner.goBack();
      await owner.getByRole('button', { name: /Como Rex está hoje|Refazer/ }).first().waitFor();
      assert.equal(await owner.getByRole('dialog').count(), 0);
      await tab(owner, 'Histórico').click();
      await owner.goBack();
      assert.equal(await tab(owner, 'Hoje').getAttribute('aria-current'), 'page');
      assert.equal(owner.url(), url);
    });

    await step(owner, 'owner-photo', async () => {
      const png = await owner.evaluate(() => {
        const canvas = document.createElement('canvas');
        canvas.width = 300;
        canvas.height = 200;
        const draw = canvas.getContext('2d');
        draw.fillStyle = '#c48a3a';
        draw.fillRect(0, 0, 300, 200);
        draw.fillStyle = '#3a2a10';
        draw.beginPath();
        draw.arc(150, 100, 60, 0, Math.PI * 2);
        draw.fill();
        return canvas.toDataURL('image/png').split(',')[1];
      });
      await owner.getByLabel('Trocar a foto de Rex').setInputFiles({ name: 'rex.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
      await owner.getByRole('heading', { name: 'Foto de Rex' }).waitFor();
      await noSerious(owner);
      await shot(owner, 'photo-crop-phone-pt');
      await owner.getByRole('button', { name: 'Usar esta foto' }).click();
      await toast(owner).getByText('Foto de Rex atualizada.').waitFor();
      await owner.locator('.owner-photo img').waitFor();
      assert.equal(await owner.locator('.owner-photo img').evaluate((img) => img.naturalWidth > 0), true);
    });

    await step(owner, 'owner-plan', async () => {
      await tab(owner, 'Plano').click();
      await owner.frameLocator('iframe.companion-sheets').getByText('Frango cozido 240 g').waitFor();
      await owner.getByRole('heading', { name: 'Quanto comprar' }).waitFor();
      await owner.getByLabel('Para quantos dias?').selectOption('30');
      await owner.getByText('rende no preparo (×2,60)').waitFor();
      await owner.getByText('sem fator de cocção').waitFor();
      await owner.getByText('Siga sempre a orientação do seu veterinário.', { exact: false }).waitFor();
      await owner.getByRole('button', { name: 'Pedir renovação à clínica' }).click();
      await toast(owner).getByText('Pedido enviado! A Clínica Tutor vai falar com você sobre a nova receita de Rex.').waitFor();
      await owner.getByRole('button', { name: 'Renovação pedida ✓' }).waitFor();
      await noSerious(owner);
      await shot(owner, 'plan-phone-pt');
      await owner.reload();
      await tab(owner, 'Plano').click();
      await owner.getByRole('button', { name: 'Pedir renovação à clínica' }).click();
      await toast(owner).getByText('Você já pediu a renovação nos últimos dias. A Clínica Tutor vai falar com você.').waitFor();
      await owner.getByRole('button', { name: /Receita de Rex/ }).click();
      await owner.frameLocator('.owner-doc iframe.companion-sheets').getByText('Ômega 3, 1 cápsula').waitFor();
      await owner.goBack();
      assert.equal(await owner.locator('.owner-doc').count(), 0);
    });

    await step(owner, 'owner-progress', async () => {
      await tab(owner, 'Evolução').click();
      await owner.getByRole('heading', { name: 'Procure a clínica' }).waitFor();
      await noSerious(owner);
      await shot(owner, 'evolution-phone-pt');
      await tab(owner, 'Histórico').click();
      await owner.getByText('Alerta').first().waitFor();
      await noSerious(owner);
      await shot(owner, 'history-phone-pt');
    });

    await step(owner, 'owner-second-pet', async () => {
      await open(owner, links.mimi.token);
      await owner.getByRole('button', { name: /Como Mimi está hoje/ }).click();
      await owner.getByRole('button', { name: 'Mais quieto' }).click();
      await owner.getByRole('button', { name: 'Não quis comer' }).click();
      await owner.getByRole('button', { name: 'Tudo bem hoje' }).click();
      await toast(owner).getByText('A clínica vai ver este check-in primeiro: Gato sem comer: avise a clínica hoje.', { exact: false }).waitFor();
      await owner.getByRole('button', { name: 'Trocar de pet' }).click();
      const list = owner.getByRole('dialog', { name: 'Trocar de pet' });
      await list.getByRole('link', { name: /Rex/ }).waitFor();
      await noSerious(owner);
      await shot(owner, 'pets-phone-pt');
    });
  } finally {
    await context.close();
  }
});

test('in Spanish and on a wide screen', async () => {
  for (const [viewport, spanish, name] of [[phone, true, 'phone-es'], [desktop, false, 'desktop-pt'], [desktop, true, 'desktop-es']]) {
    const context = await ownerContext({ viewport, spanish });
    const owner = await context.newPage();
    try {
      await step(owner, `owner-${name}`, async () => {
        await open(owner, links.rex.token);
        await owner.getByRole('heading', { name: spanish ? 'Check-in de hoy hecho' : 'Check-in de hoje feito' }).waitFor();
        await noSerious(owner);
        await shot(owner, `today-${name}`);
        await tab(owner, spanish ? 'Plan' : 'Plano').click();
        await owner.getByRole('heading', { name: spanish ? 'Cuánto comprar' : 'Quanto comprar' }).waitFor();
        await noSerious(owner);
        await shot(owner, `plan-${name}`);
        for (const [kind, form, last] of spanish
          ? [['Vómito', 'vomit', 'Salió junto'], ['Heces', 'stool', 'Cantidad']]
          : [['Vômito', 'vomit', 'Veio junto'], ['Fezes', 'stool', 'Quantidade']]) {
          await owner.getByRole('button', { name: 'Enviar', exact: true }).click();
          await owner.getByRole('button', { name: kind, exact: true }).click();
          await owner.getByRole('group', { name: last }).scrollIntoViewIfNeeded();
          await noSerious(owner);
          await formShot(owner, `form-${form}-${name}`);
          await owner.getByRole('button', { name: spanish ? 'Volver' : 'Voltar', exact: true }).click();
          await owner.getByRole('button', { name: spanish ? 'Cerrar' : 'Fechar', exact: true }).click();
        }
      });
    } finally {
      await context.close();
    }
  }
});

test('expired and turned-off links say so; the clinic previewing sends nothing', async () => {
  const context = await ownerContext();
  const owner = await context.newPage();
  try {
    await step(owner, 'owner-closed-links', async () => {
      await owner.goto(`${server.url}/p/${links.expired.token}`);
      await owner.getByRole('heading', { name: 'Este link expirou' }).waitFor();
      assert.match(await owner.getByRole('link', { name: 'Falar com a clínica no WhatsApp' }).getAttribute('href'), /^https:\/\/wa\.me\/551133334444\?text=Ol/);
      await noSerious(owner);
      await shot(owner, 'expired-phone-pt');
      await owner.goto(`${server.url}/#/p/${links.revoked.token}`);
      await owner.getByRole('heading', { name: 'Este link foi desativado pela clínica' }).waitFor();
      await shot(owner, 'revoked-phone-pt');
    });
  } finally {
    await context.close();
  }
  await step(page, 'clinic-preview', async () => {
    await page.goto(`${server.url}/p/${links.mimi.token}`);
    await page.getByText('Pré-visualização da clínica: nada é enviado.').first().waitFor();
    assert.equal(await page.getByRole('heading', { name: /O plano de Mimi/ }).count(), 0, 'no welcome in the preview');
    await page.getByRole('button', { name: 'Enviar', exact: true }).click();
    await page.getByRole('button', { name: 'Mensagem para a clínica' }).click();
    await page.getByLabel('Escreva para a clínica').fill('Teste da clínica');
    await page.getByRole('button', { name: 'Enviar para a clínica' }).click();
    await toast(page).getByText('Pré-visualização da clínica: nada é enviado.').waitFor();
    await page.getByLabel('Escreva para a clínica').waitFor();
    await shot(page, 'preview-desktop-pt');
  });
});
