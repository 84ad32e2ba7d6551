// Clinic documents and printouts shared with the owner, in a real browser against a real server:
// a referral made from the patient's data, a template saved and inserted, and a link opened by
// the owner without signing in, then turned off by the clinic. Portuguese and Spanish screenshots.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { test } from 'node:test';
import { seriousViolations } from '../a11y.js';
import { acceptTerms, confirmedAccount, password } from '../flows.js';
import { keepScreenshotOnFailure } from '../harness.js';
import { clinicScenario } from '../scenario.js';

const email = 'documentos.e2e@clinica.com.br';
let server;
let browser;
let page;
let clinicId;
let rest;
let patient;

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Documentos',
  folder: 'documents',
  ready: async (ready) => {
    ({ server, browser, page, clinicId, rest } = ready);
    const tutor = await insert('tutors', { full_name: 'Ana Souza', phone: '(11) 98888-7777' });
    patient = await insert('patients', { name: 'Thor', species: 'cao', sex: 'macho', birth_date: '2019-04-10', tutor_id: tutor.id, microchip: '985141000123456' });
    assert.equal((await rest(`clinics?id=eq.${clinicId}`, { method: 'PATCH', body: { phone: '(11) 3333-4444' } })).status, 200);
  },
});
const { shots, insert, inSpanish } = scene;

const step = (on, name, body) => keepScreenshotOnFailure(on, name, body);
const shot = (on, name) => on.screenshot({ path: join(shots, `${name}.png`) });

// What the print pages' "Enviar ao tutor" control does, with the page's own session.
function createLinkInPage(html) {
  return page.evaluate(async ({ clinic, patientId, sheets }) => {
    const session = JSON.parse(localStorage.getItem('pradelo-sessao'));
    const apikey = 'sb_publishable_pradelo_local_0000000000000000';
    const answer = await fetch('/rest/v1/tutor_links', {
      method: 'POST',
      headers: { apikey, Authorization: `Bearer ${session.access_token}`, 'Content-Type': 'application/json', Prefer: 'return=representation' },
      body: JSON.stringify({ clinic_id: clinic, patient_id: patientId, kind: 'cardapio', title: 'Cardápio de Thor', html: sheets }),
    });
    return { status: answer.status, rows: await answer.json() };
  }, { clinic: clinicId, patientId: patient.id, sheets: html });
}

const bodyText = () => page.getByLabel('Texto do documento');

async function newDocument(kind) {
  await page.goto(`${server.url}/#/pacientes/${patient.id}`);
  await page.getByRole('heading', { name: 'Documentos' }).waitFor();
  const chooser = page.getByLabel('Novo documento');
  await page.waitForFunction(() => !document.querySelector('select[aria-label="Novo documento"]')?.disabled);
  await chooser.selectOption(kind);
  await page.waitForURL(/#\/pacientes\/[^/]+\/documentos\/[^/]+$/);
  await bodyText().waitFor();
}

test('a referral starts from the patient\'s data; the specialty fills its markers and what is left to complete shows', () =>
  step(page, 'documents-referral', async () => {
    await page.goto(`${server.url}/#/pacientes/${patient.id}`);
    await page.getByText('Encaminhamento para outra especialidade, atestado e declaração, já com os dados do paciente.').waitFor();
    await newDocument('encaminhamento');
    await page.getByRole('heading', { name: 'Encaminhamento', exact: true }).waitFor();
    const first = (await bodyText().inputValue()).split('\n')[0];
    assert.match(first, /^Encaminho o paciente Thor, Cão, Macho, 7 anos e \d+ meses, de propriedade de Ana Souza, para avaliação em \[especialidade\]\.$/);
    await page.getByText('Falta completar: [especialidade], [descreva o motivo]').waitFor();
    await page.getByLabel('Especialidade').fill('Cardiologia');
    await page.getByLabel('Para (colega ou serviço)').fill('Dra. Marina Costa');
    assert.match(await bodyText().inputValue(), /para avaliação em Cardiologia\./);
    await page.getByText('Falta completar: [descreva o motivo]').waitFor();
    await page.getByText('Alterações não salvas').waitFor();
    await page.getByRole('button', { name: 'Salvar', exact: true }).click();
    await page.getByText(/^Salvo às /).waitFor();
    const stored = await rest(`patient_documents?patient_id=eq.${patient.id}&select=specialty,recipient,body`);
    assert.deepEqual(stored.data.map((row) => [row.specialty, row.recipient]), [['Cardiologia', 'Dra. Marina Costa']]);
    assert.deepEqual(await seriousViolations(page), []);
    await shot(page, 'referral-pt');
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Derivación', exact: true }).waitFor();
      await page.getByText('Falta completar: [descreva o motivo]').waitFor();
      await shot(page, 'referral-es');
    });
    await page.goto(`${server.url}/#/pacientes/${patient.id}`);
    await page.getByRole('link', { name: 'Encaminhamento' }).waitFor();
    await page.locator('.pd-documents-card').scrollIntoViewIfNeeded();
    await shot(page, 'card-pt');
  }));

test('a text saved as template is inserted into another document with the patient\'s data, in one pass', () =>
  step(page, 'documents-template', async () => {
    await newDocument('livre');
    await bodyText().fill('Paciente {paciente}, tutor {tutor}, peso {peso}, {outro}.');
    await page.getByRole('button', { name: 'Salvar como modelo' }).click();
    await page.getByRole('textbox', { name: 'Nome do modelo de documento' }).fill('Modelo simples');
    await page.getByRole('button', { name: 'Salvar modelo' }).click();
    await page.getByText('Modelo "Modelo simples" salvo. Para editar ou excluir: Clínica → "Modelos de documentos".').waitFor();

    await newDocument('atestado');
    page.once('dialog', (dialog) => dialog.accept());
    await page.getByLabel('Inserir modelo').selectOption({ label: 'Modelo simples' });
    await page.waitForFunction(() => document.querySelector('textarea')?.value.startsWith('Paciente Thor'));
    assert.equal(await bodyText().inputValue(), 'Paciente Thor, tutor Ana Souza, peso , {outro}.');
    assert.deepEqual(await seriousViolations(page), []);
    await shot(page, 'template-inserted-pt');

    // The clinic page: the admin saves the clinic's data; the template list renames and deletes.
    await page.goto(`${server.url}/#/clinica`);
    const data = page.locator('section', { has: page.getByRole('heading', { name: 'Dados', exact: true }) });
    await data.getByLabel('Nome').fill('');
    await data.getByRole('button', { name: 'Salvar' }).click();
    await data.getByText('Informe o nome da clínica.').waitFor();
    await data.getByLabel('Nome').fill('  Clínica Documentos ');
    await data.getByLabel('E-mail').fill('contato@clinica.com.br');
    await data.getByRole('button', { name: 'Salvar' }).click();
    await data.getByText('Dados da clínica salvos.').waitFor();
    const stored = await rest(`clinics?id=eq.${clinicId}&select=name,document,phone,email`);
    assert.deepEqual(stored.data, [{ name: 'Clínica Documentos', document: null, phone: '(11) 3333-4444', email: 'contato@clinica.com.br' }]);
    await shot(page, 'clinic-data-pt');
    const section = page.locator('section', { has: page.getByRole('heading', { name: 'Modelos de documentos' }) });
    await section.getByRole('button', { name: /^Modelo simples/ }).click();
    await section.getByLabel('Nome do modelo').fill('Modelo renomeado');
    await section.getByRole('button', { name: 'Salvar modelo' }).click();
    await section.getByText('Modelo renomeado').waitFor();
    await page.getByText('Nenhuma orientação salva ainda.').waitFor();
    assert.deepEqual(await seriousViolations(page), []);
    await section.scrollIntoViewIfNeeded();
    await shot(page, 'clinic-templates-pt');
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Plantillas de documentos' }).waitFor();
      await page.locator('section', { has: page.getByRole('heading', { name: 'Plantillas de documentos' }) }).scrollIntoViewIfNeeded();
      await shot(page, 'clinic-templates-es');
    });
    page.once('dialog', (dialog) => dialog.accept());
    await section.getByRole('button', { name: 'Excluir Modelo renomeado' }).click();
    await section.getByText('Nenhum modelo de documento ainda.').waitFor();
  }));

// A small valid PNG, by default a green square (the clinic's logo); `colour(x, y)` paints others.
function logoPng(size = 24, colour = () => [44, 106, 81], height = size) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const rows = Buffer.concat(Array.from({ length: height }, (_, y) => Buffer.concat([Buffer.from([0]), ...Array.from({ length: size }, (_, x) => Buffer.from(colour(x, y)))])));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

test('the clinic page keeps the time zone, refuses a 5 MB logo, takes a small one and a drawn signature', () =>
  step(page, 'documents-clinic-printouts', async () => {
    await page.goto(`${server.url}/#/clinica`);
    const data = page.locator('section', { has: page.getByRole('heading', { name: 'Dados', exact: true }) });
    await data.getByLabel('Fuso horário').selectOption('America/Manaus');
    await data.getByRole('button', { name: 'Salvar' }).click();
    await data.getByText('Dados da clínica salvos.').waitFor();
    assert.deepEqual((await rest(`clinics?id=eq.${clinicId}&select=time_zone`)).data, [{ time_zone: 'America/Manaus' }]);

    const logo = page.locator('section', { has: page.getByRole('heading', { name: 'Logo nas impressões' }) });
    await logo.getByText('Envie o logo da clínica (PNG com fundo transparente fica melhor).').waitFor();
    await logo.getByLabel('Arquivo do logo').setInputFiles({ name: 'grande.png', mimeType: 'image/png', buffer: Buffer.alloc(5 * 1024 * 1024, 1) });
    await logo.getByText('A imagem pode ter até 4 MB.').waitFor();
    await logo.getByLabel('Arquivo do logo').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: logoPng() });
    await logo.getByRole('img', { name: 'Logo da clínica' }).waitFor();
    await logo.getByRole('button', { name: 'Trocar logo' }).waitFor();
    const stored = (await rest(`clinics?id=eq.${clinicId}&select=logo_path`)).data[0].logo_path;
    assert.match(stored, new RegExp(`^${clinicId}/logo/logo-\\d+\\.png$`));

    const signature = page.locator('section', { has: page.getByRole('heading', { name: 'Assinatura nas impressões' }) });
    // A photo on grey-white paper (mean 216) with dark ink across the middle, wider than the pad.
    const photo = logoPng(900, (_x, y) => (y >= 40 && y < 60 ? [29, 36, 51] : [216, 216, 216]), 100);
    await signature.getByLabel('Arquivo da assinatura').setInputFiles({ name: 'assinatura.png', mimeType: 'image/png', buffer: photo });
    await signature.getByText('Assinatura salva. Ela aparece nos cardápios, planos e receituários que você imprimir.').waitFor();
    const uploaded = (await rest('vet_signatures?select=png')).data[0].png;
    const pixels = await page.evaluate(async (source) => {
      const image = new Image();
      image.src = source;
      await image.decode();
      const canvas = Object.assign(document.createElement('canvas'), { width: image.width, height: image.height });
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const alpha = (x, y) => context.getImageData(x, y, 1, 1).data[3];
      return { width: image.width, height: image.height, paper: alpha(5, 5), ink: alpha(300, 33) };
    }, uploaded);
    assert.deepEqual(pixels, { width: 600, height: 67, paper: 0, ink: 255 });
    await signature.getByRole('button', { name: 'Desenhar' }).click();
    await signature.getByRole('button', { name: 'Salvar assinatura' }).click();
    await signature.getByText('Desenhe a assinatura no quadro.').waitFor();
    const pad = signature.getByRole('img', { name: 'Quadro para desenhar a assinatura' });
    const box = await pad.boundingBox();
    await page.mouse.move(box.x + 60, box.y + 140);
    await page.mouse.down();
    for (const [x, y] of [[120, 60], [180, 150], [240, 70], [300, 140], [380, 80], [460, 130]]) await page.mouse.move(box.x + x * (box.width / 600), box.y + y * (box.height / 200), { steps: 6 });
    await page.mouse.up();
    await signature.scrollIntoViewIfNeeded();
    await shot(page, 'signature-pad-pt');
    await signature.getByRole('button', { name: 'Salvar assinatura' }).click();
    await signature.getByText('Assinatura salva. Ela aparece nos cardápios, planos e receituários que você imprimir.').waitFor();
    await signature.getByRole('img', { name: 'Sua assinatura' }).waitFor();
    const own = await rest('vet_signatures?select=png');
    assert.match(own.data[0].png, /^data:image\/png;base64,/);
    assert.deepEqual(await seriousViolations(page), []);
    await logo.scrollIntoViewIfNeeded();
    await shot(page, 'clinic-printouts-pt');
    await inSpanish(async () => {
      await page.getByRole('heading', { name: 'Firma en las impresiones' }).waitFor();
      await page.locator('section', { has: page.getByRole('heading', { name: 'Logo en las impresiones' }) }).scrollIntoViewIfNeeded();
      await shot(page, 'clinic-printouts-es');
    });
  }));

test('the referral prints with the clinic head, the patient box, the text as typed and the drawn signature', () =>
  step(page, 'documents-print', async () => {
    const profile = (await rest('profiles?select=user_id')).data[0];
    assert.equal((await rest(`profiles?user_id=eq.${profile.user_id}`, { method: 'PATCH', body: { crmv: 'CRMV-SP 12345' } })).status, 200);
    await page.goto(`${server.url}/#/pacientes/${patient.id}`);
    await page.getByRole('link', { name: 'Encaminhamento' }).click();
    await bodyText().waitFor();
    await bodyText().fill(`${await bodyText().inputValue()}\n\nSopro <b>grau II</b> & arritmia.`);
    await page.getByRole('button', { name: 'Imprimir / PDF' }).click();
    await page.waitForURL(/\/imprimir$/);
    const sheet = page.getByRole('article', { name: 'Documento da clínica' });
    await sheet.getByText('Para Dra. Marina Costa · Especialidade Cardiologia').waitFor();
    await sheet.getByText('Thor · microchip 985141000123456').waitFor();
    await sheet.getByText('Ana Souza · (11) 98888-7777').waitFor();
    await sheet.getByRole('img', { name: 'Assinatura' }).waitFor();
    await sheet.getByRole('img', { name: 'Logo da clínica' }).waitFor();
    await page.waitForFunction(() => [...document.images].every((image) => image.complete && image.naturalWidth > 0));
    assert.equal(await sheet.locator('b').count(), 0);
    assert.deepEqual(await seriousViolations(page), []);
    await shot(page, 'print-pt');

    const pdfPath = join(shots, 'referral.pdf');
    writeFileSync(pdfPath, await page.pdf({ format: 'A4', printBackground: true, preferCSSPageSize: true }));
    execFileSync('pdftoppm', ['-png', '-r', '70', '-f', '1', '-l', '1', pdfPath, join(shots, 'referral-page')]);
    const text = execFileSync('pdftotext', ['-layout', pdfPath, '-']).toString();
    for (const expected of ['Clínica Documentos', '(11) 3333-4444 · contato@clinica.com.br', 'Encaminhamento', 'Motivo do encaminhamento:', 'Sopro <b>grau II</b> & arritmia.', 'Paula Reis', 'CRMV-SP 12345']) {
      assert.ok(text.includes(expected), `the PDF lacks "${expected}"`);
    }
    assert.ok(!text.includes('Cabeçalho da clínica'), 'the toolbar is not printed');
    await inSpanish(async () => {
      await page.getByRole('checkbox', { name: 'Encabezado de la clínica' }).waitFor();
      await shot(page, 'print-es');
    });
  }));

test('a veterinarian of the clinic sees the clinic data disabled and no logo buttons', async () => {
  const colleague = 'veterinaria.e2e@clinica.com.br';
  const invite = await rest('clinic_invites', { method: 'POST', body: { id: crypto.randomUUID(), clinic_id: clinicId, email: colleague, role: 'veterinario' } });
  assert.equal(invite.status, 201, JSON.stringify(invite.data));
  await confirmedAccount(server, colleague);
  const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
  const other = await context.newPage();
  try {
    await keepScreenshotOnFailure(other, 'documents-colleague', async () => {
      await other.goto(`${server.url}/`);
      await other.getByLabel('E-mail').fill(colleague);
      await other.getByLabel('Senha').fill(password);
      await other.locator('form').getByRole('button', { name: 'Entrar' }).click();
      await acceptTerms(other);
      await other.getByRole('heading', { name: 'Pacientes', exact: true }).waitFor();
      await other.goto(`${server.url}/#/clinica`);
      const data = other.locator('section', { has: other.getByRole('heading', { name: 'Dados', exact: true }) });
      await other.waitForFunction(() => document.querySelector('.pd-clinic-data input')?.value === 'Clínica Documentos');
      assert.equal(await data.getByLabel('Nome').isDisabled(), true);
      assert.equal(await data.getByLabel('Fuso horário').inputValue(), 'America/Manaus');
      const logo = other.locator('section', { has: other.getByRole('heading', { name: 'Logo nas impressões' }) });
      await logo.getByRole('img', { name: 'Logo da clínica' }).waitFor();
      assert.equal(await logo.getByRole('button').count(), 0);
      assert.deepEqual(await seriousViolations(other), []);
      await other.screenshot({ path: join(shots, 'clinic-colleague-pt.png') });
    });
  } finally {
    await context.close();
  }
});

test('a printout sent by link opens for the owner in a fresh browser, then turned off it says so', async () => {
  const sheet = '<div class="print-sheet"><h2>Cardápio de Thor</h2><table><tr><th>Alimento</th><th>g/dia</th></tr>'
    + '<tr><td>Frango cozido</td><td>120</td></tr><tr><td>Arroz</td><td>80</td></tr></table>'
    + '<p onclick="alert(1)">Oferecer em 2 refeições.</p><script>document.title="x"</script></div>';
  const created = await createLinkInPage(sheet);
  assert.equal(created.status, 201, JSON.stringify(created.rows));
  const { token, id } = created.rows[0];
  assert.match(token, /^[0-9a-f]{40}$/);

  for (const locale of ['pt-BR', 'es']) {
    // The owner: another browser profile, never signed in.
    const owner = await browser.newContext({ locale, viewport: { width: 1280, height: 820 }, bypassCSP: true });
    const ownerPage = await owner.newPage();
    if (locale === 'es') await ownerPage.addInitScript(() => localStorage.setItem('pd-lang', 'es'));
    await step(ownerPage, `link-open-${locale}`, async () => {
      await ownerPage.goto(`${server.url}/p/${token}`);
      await ownerPage.getByRole('heading', { name: 'Thor', exact: true }).waitFor();
      // The owner's page opens on its first tab, after the welcome; the sheets are on the plan tab.
      await ownerPage.getByRole('button', { name: locale === 'es' ? 'Comenzar' : 'Começar' }).click();
      await ownerPage.getByRole('navigation').getByRole('button', { name: locale === 'es' ? 'Plan' : 'Plano', exact: true }).click();
      const frame = ownerPage.frameLocator('iframe.companion-sheets');
      await frame.getByText('Frango cozido').waitFor();
      assert.equal(await ownerPage.locator('iframe.companion-sheets').getAttribute('sandbox'), '');
      assert.equal(await frame.locator('script, [onclick]').count(), 0);
      assert.equal(await ownerPage.title(), 'Thor · Clínica Documentos');
      assert.deepEqual(await seriousViolations(ownerPage), []);
      await shot(ownerPage, `link-open-${locale === 'es' ? 'es' : 'pt'}`);
    });
    await owner.close();
  }

  const revoked = await page.evaluate(async ({ linkId }) => {
    const session = JSON.parse(localStorage.getItem('pradelo-sessao'));
    const apikey = 'sb_publishable_pradelo_local_0000000000000000';
    const answer = await fetch(`/rest/v1/tutor_links?id=eq.${linkId}`, {
      method: 'PATCH',
      headers: { apikey, Authorization: `Bearer ${session.access_token}`, 'Content-Type': 'application/json', Prefer: 'return=representation' },
      body: JSON.stringify({ revoked_at: new Date().toISOString() }),
    });
    return (await answer.json()).map((row) => row.id);
  }, { linkId: id });
  assert.deepEqual(revoked, [id]);

  const owner = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
  const ownerPage = await owner.newPage();
  await step(ownerPage, 'link-revoked', async () => {
    await ownerPage.addInitScript(() => localStorage.setItem('pd-lang', 'es'));
    await ownerPage.goto(`${server.url}/p/${token}`);
    await ownerPage.getByRole('heading', { name: 'La clínica desactivó este enlace' }).waitFor();
    await shot(ownerPage, 'link-revoked-es');
  });
  await owner.close();
  const ownerPt = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 }, bypassCSP: true });
  const ownerPagePt = await ownerPt.newPage();
  await step(ownerPagePt, 'link-revoked-pt', async () => {
    const ownerPage = ownerPagePt;
    await ownerPage.goto(`${server.url}/p/${token}`);
    await ownerPage.getByRole('heading', { name: 'Este link foi desativado pela clínica' }).waitFor();
    await ownerPage.getByText('Peça o plano atualizado para a Clínica Documentos.').waitFor();
    const contact = ownerPage.getByRole('link', { name: 'Falar com a clínica no WhatsApp' });
    assert.match(await contact.getAttribute('href'), /^https:\/\/wa\.me\/551133334444\?text=/);
    assert.deepEqual(await seriousViolations(ownerPage), []);
    await shot(ownerPage, 'link-revoked-pt');
    await ownerPage.goto(`${server.url}/p/${'0'.repeat(40)}`);
    await ownerPage.getByRole('heading', { name: 'Link não encontrado' }).waitFor();
    await shot(ownerPage, 'link-unknown-pt');
  });
  await ownerPt.close();
});

test('the owner page cleans the sheets again, whatever the server answers', async () => {
  const owner = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 820 } });
  const ownerPage = await owner.newPage();
  const hostile = '<p>Frango cozido</p><img src="x" onerror="parent.document.title=\'x\'"><script>parent.document.title="x"</script>'
    + '<a href="javascript:parent.document.title=\'x\'">ver</a><img src="https://tracker.example/p.png"><form action="https://x.example"><input name="a"></form>'
    + '<svg><foreignObject><iframe src="https://x.example"></iframe></foreignObject></svg>';
  // An answer no honest server gives: the page must not trust the server's cleaning alone.
  await ownerPage.route('**/rest/v1/rpc/tutor_link_view', (route) => route.fulfill({
    status: 200,
    contentType: 'application/json',
    body: JSON.stringify({ status: 'ok', kind: 'cardapio', title: 'Cardápio', html: hostile, pet_name: 'Thor', species: 'cao', clinic_name: 'Clínica Documentos', preview: false }),
  }));
  await step(ownerPage, 'link-hostile', async () => {
    await ownerPage.goto(`${server.url}/p/${'ab'.repeat(20)}`);
    await ownerPage.getByRole('button', { name: 'Começar' }).click();
    await ownerPage.getByRole('navigation').getByRole('button', { name: 'Plano', exact: true }).click();
    const frame = ownerPage.frameLocator('iframe.companion-sheets');
    await frame.getByText('Frango cozido').waitFor();
    assert.equal(await frame.locator('script, form, input, iframe, foreignObject, [onerror], a[href^="javascript"], img[src^="http"]').count(), 0);
    assert.equal(await ownerPage.title(), 'Thor · Clínica Documentos');
  });
  await owner.close();
});
