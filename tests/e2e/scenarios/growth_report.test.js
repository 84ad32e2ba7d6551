// The growth card of a puppy and the evolution report printed to PDF, in a real browser against a
// real server; the PDF's first page is turned into a picture for a person to look at.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { clinicScenario } from '../scenario.js';

const email = 'crescimento.e2e@clinica.com.br';
let server;
let page;
let clinicId;
let rest;
const scene = clinicScenario({
  email, clinicName: 'Clínica Crescer', folder: 'growth_report',
  ready: (ready) => ({ server, page, clinicId, rest } = ready),
});
const { shots, step, shot, noSeriousViolations, insert, inSpanish } = scene;

/** The local calendar date `days` from today, as yyyy-mm-dd. */
function dayFromToday(days) {
  const date = new Date();
  date.setDate(date.getDate() + days);
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

/** A small PNG drawn in the page (a logo or a signature). */
async function drawnPng(kind) {
  const dataUrl = await page.evaluate((what) => {
    const canvas = document.createElement('canvas');
    canvas.width = what === 'logo' ? 210 : 300;
    canvas.height = what === 'logo' ? 80 : 90;
    const pen = canvas.getContext('2d');
    if (what === 'logo') {
      pen.fillStyle = '#2c6a51';
      pen.beginPath();
      pen.arc(40, 40, 34, 0, Math.PI * 2);
      pen.fill();
      pen.fillStyle = '#fff';
      pen.font = 'bold 28px sans-serif';
      pen.fillText('CC', 20, 50);
      pen.fillStyle = '#2c6a51';
      pen.fillText('Crescer', 80, 50);
    } else {
      pen.strokeStyle = '#1d2433';
      pen.lineWidth = 3;
      pen.beginPath();
      pen.moveTo(10, 60);
      for (let x = 10; x < 290; x += 10) pen.lineTo(x, 45 + Math.sin(x / 14) * 22);
      pen.stroke();
    }
    return canvas.toDataURL('image/png');
  }, kind);
  return dataUrl;
}

test('a puppy with weights is on the curve: healthy, with the weighing before the curve counted', () =>
  step('growth-card', async () => {
    const born = -24 * 7;
    const puppy = await insert('patients', {
      name: 'Pipoca',
      species: 'cao',
      sex: 'femea',
      life_stage: 'filhote',
      breed_size: 'media',
      birth_date: dayFromToday(born),
    });
    for (const [weeks, kg] of [
      [8, 3.4],
      [12, 6.6],
      [16, 9.5],
      [20, 12.3],
    ]) {
      await insert('patient_weights', { patient_id: puppy.id, measured_on: dayFromToday(born + weeks * 7), weight_kg: kg });
    }
    await page.goto(`${server.url}/#/pacientes/${puppy.id}`);
    const card = page.getByRole('region', { name: 'Curva de crescimento' });
    await card.getByText('Peso saudável · Ótimo! Continue acompanhando.').waitFor();
    await card.getByText('Última pesagem: 12,30 kg com 20 semanas, entre os percentis', { exact: false }).waitFor();
    await card.getByText('1 pesagem fora da idade da curva (12 a 70 semanas) não aparece.').waitFor();
    await card.getByText('Escolhido pelo porte do cadastro, porque o peso adulto não foi informado. Troque se precisar.').waitFor();
    await card.getByText('Valores aproximados das curvas publicadas; em caso de dúvida, vale a curva oficial.').waitFor();
    assert.equal(await card.getByLabel('Peso adulto previsto').inputValue(), '4');
    const chart = card.getByRole('img', { name: 'Curva de crescimento: peso (kg) por idade em semanas' });
    assert.deepEqual(await chart.locator('circle > title').allTextContents(), ['12 sem · 6,60 kg', '16 sem · 9,50 kg', '20 sem · 12,30 kg']);
    await noSeriousViolations();
    await card.scrollIntoViewIfNeeded();
    await shot('growth-card-pt');

    // A choice of this computer replaces the breed size and survives a reload.
    await card.getByLabel('Peso adulto previsto').selectOption('3');
    await page.reload();
    await card.getByText('Excesso de peso', { exact: false }).waitFor();
    assert.equal(await page.evaluate((id) => localStorage.getItem(`pd-curva-porte-${id}`), puppy.id), '3');
    await card.getByLabel('Peso adulto previsto').selectOption('4');

    await inSpanish(async () => {
      const cardEs = page.getByRole('region', { name: 'Curva de crecimiento' });
      await cardEs.getByText('Peso saludable · ¡Muy bien! Siga haciendo el seguimiento.').waitFor();
      await cardEs.getByText('1 pesaje fuera de la edad de la curva (12 a 70 semanas) no aparece.').waitFor();
      await cardEs.getByText('Valores aproximados de las curvas publicadas; ante la duda, vale la curva oficial.').waitFor();
      await cardEs.scrollIntoViewIfNeeded();
      await shot('growth-card-es');
    });
  }));

test('the evolution report prints to PDF with the clinic head, chart, tables and typed comments', () =>
  step('evolution-report', async () => {
    const logoPath = `${clinicId}/logo/logo-1.png`;
    const logo = Buffer.from((await drawnPng('logo')).split(',')[1], 'base64');
    assert.equal(await rest.upload('fotos', logoPath, logo, 'image/png'), 200);
    const patched = await rest(`clinics?id=eq.${clinicId}`, { method: 'PATCH', body: { phone: '(11) 3333-4444', email: 'contato@crescer.vet', logo_path: logoPath } });
    assert.equal(patched.status, 200, JSON.stringify(patched.data));
    const [profile] = (await rest('profiles?select=user_id')).data;
    await rest(`profiles?user_id=eq.${profile.user_id}`, { method: 'PATCH', body: { crmv: 'CRMV-SP 12345' } });
    const signed = await rest('vet_signatures', { method: 'POST', body: { user_id: profile.user_id, png: await drawnPng('signature') } });
    assert.equal(signed.status, 201, JSON.stringify(signed.data));

    const tutor = await insert('tutors', { full_name: 'Marina Costa' });
    const dog = await insert('patients', { name: 'Thor', species: 'cao', sex: 'macho', birth_date: '2019-05-02', tutor_id: tutor.id, ideal_weight_kg: 11.5 });
    for (const [days, kg] of [
      [-120, 14.2],
      [-60, 13.6],
      [-7, 13.1],
    ]) {
      await insert('patient_weights', { patient_id: dog.id, measured_on: dayFromToday(days), weight_kg: kg });
    }
    await insert('assessments', { patient_id: dog.id, assessed_on: dayFromToday(-120), weight_kg: 14.2, body_score: 7, muscle_mass: 'normal', body_fat_pct: 31.4 });
    await insert('assessments', { patient_id: dog.id, assessed_on: dayFromToday(-7), weight_kg: 13.1, body_score: 6, muscle_mass: 'leve', body_fat_pct: 27.9 });
    for (const [days, analyte, value, unit] of [
      [-120, 'creatinina', '1,4', 'mg/dL'],
      [-7, 'creatinina', '<1,0', 'mg/dL'],
      [-120, 'ureia', '38', 'mg/dL'],
      [-7, 'ureia', '45', 'mg/dL'],
      [-120, 'alt', '1.234,5', 'U/L'],
      [-7, 'alt', '88', 'U/L'],
      [-7, 'x:Lactato', '2,1', null],
    ]) {
      await insert('exam_results', { patient_id: dog.id, exam_on: dayFromToday(days), analyte, value, unit });
    }

    await page.goto(`${server.url}/#/pacientes/${dog.id}`);
    await page.getByRole('link', { name: 'Relatório de evolução' }).click();
    await page.waitForURL(new RegExp(`#/pacientes/${dog.id}/relatorio-evolucao$`));
    const sheet = page.getByRole('article', { name: 'Relatório de evolução' });
    await sheet.getByText('contato@crescer.vet', { exact: false }).waitFor();
    await page.waitForFunction(() => [...document.querySelectorAll('.pd-sheet img')].every((image) => image.complete && image.naturalWidth > 0));
    assert.equal(await sheet.locator('img').count(), 2);
    await sheet.getByRole('img', { name: 'Gráfico do peso ao longo do tempo' }).waitFor();
    await sheet.getByText('−1,10 kg', { exact: false }).waitFor();
    await sheet.getByText('CRMV-SP 12345').waitFor();
    assert.equal(await page.title(), 'Relatório de evolução - Thor');

    // Trends of the last two numeric values: "<1,0" after 1,4 fell; 88 after 1.234,5 fell; 45 after 38 rose.
    const trendOf = (name) => sheet.getByRole('row', { name: new RegExp(`^${name.replace(/[()]/g, '\\$&')}`) }).getByRole('cell').nth(-2).innerText();
    assert.equal(await trendOf('Creatinina (mg/dL)'), '↓');
    assert.equal(await trendOf('ALT (TGP) (U/L)'), '↓');
    assert.equal(await trendOf('Ureia (mg/dL)'), '↑');

    // Leave one analyte out, show the time estimate, write a reference and comments.
    await page.getByText('Exames que entram no relatório (4 de 4)').waitFor();
    await page.getByRole('checkbox', { name: 'Lactato' }).uncheck();
    await page.getByText('Exames que entram no relatório (3 de 4)').waitFor();
    assert.equal(await sheet.getByRole('rowheader', { name: 'Lactato' }).count(), 0);
    await page.getByRole('checkbox', { name: 'Tempo estimado até o peso ideal' }).check();
    await sheet.getByText('Tempo estimado até a meta').waitFor();
    await sheet.getByLabel('Referência: Creatinina').fill('0,5 a 1,5');
    await sheet.getByLabel('Comentário: Peso').fill('Thor perdeu peso no ritmo certo. Continue com as porções medidas.');
    await sheet.getByLabel('Comentário: Exames').fill('Creatinina normalizou.');
    await noSeriousViolations();
    await page.evaluate(() => window.scrollTo(0, 0));
    await shot('evolution-report-pt');

    const pdfPath = join(shots, 'evolution-report.pdf');
    writeFileSync(pdfPath, await page.pdf({ format: 'A4', printBackground: true, preferCSSPageSize: true }));
    execFileSync('pdftoppm', ['-png', '-r', '70', pdfPath, join(shots, 'evolution-report-page')]);
    const text = execFileSync('pdftotext', ['-layout', pdfPath, '-']).toString();
    for (const expected of ['Clínica Crescer', 'Relatório de evolução', 'Marina Costa', 'Thor perdeu peso no ritmo certo.', '0,5 a 1,5', 'CRMV-SP 12345']) {
      assert.ok(text.includes(expected), `the PDF lacks "${expected}"`);
    }
    assert.ok(!text.includes('Exames que entram no relatório'), 'the exam picker is not printed');
    assert.ok(!text.includes('Comentário do veterinário'), 'empty comment boxes are not printed');

    await inSpanish(async () => {
      await page.getByRole('article', { name: 'Informe de evolución' }).getByText('Peso actual').waitFor();
      await shot('evolution-report-es');
    });
  }));
