// Vaccines, follow-ups and the agenda in a real browser against a real server: a vaccine due
// soon, an appointment booked from the week grid that shows up as a follow-up, the follow-up
// actions, the clinic's own message, and cancelling the appointment.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clinicScenario } from '../scenario.js';

const email = 'retornos.e2e@clinica.com.br';
const zone = 'America/Sao_Paulo';

let server;
let page;
let clinicId;
let rest;
let rex;

const dayFormat = new Intl.DateTimeFormat('en-CA', { timeZone: zone });
const localDay = (offsetDays = 0) => dayFormat.format(new Date(Date.now() + offsetDays * 86400000));
const dayMonth = (iso) => `${iso.slice(8, 10)}/${iso.slice(5, 7)}`;
const brazilian = (iso) => `${iso.slice(8, 10)}/${iso.slice(5, 7)}/${iso.slice(0, 4)}`;

const scene = clinicScenario({
  email,
  clinicName: 'Clínica Retornos',
  folder: 'followups',
  context: { timezoneId: zone },
  ready: async (ready) => {
    ({ server, page, clinicId, rest } = ready);
    const tutor = await insert('tutors', { full_name: 'Ana Souza', phone: '(11) 98765-4321' });
    rex = await insert('patients', { name: 'Rex', species: 'cao', tutor_id: tutor.id });
    // Born three years ago today: a birthday on the list.
    await insert('patients', { name: 'Bolota', species: 'gato', tutor_id: tutor.id, birth_date: `${Number(localDay().slice(0, 4)) - 3}${localDay().slice(4)}` });
  },
});
const { step, shot, noSeriousViolations, insert, inSpanish } = scene;


// Tomorrow is in the next week when today is a Sunday.
async function showTomorrowsWeek() {
  if (new Date(`${localDay()}T12:00:00Z`).getUTCDay() === 0) await page.locator('.pd-agenda-nav button').last().click();
}

const followup = (name) => page.locator('.pd-followup-item').filter({ has: page.getByRole('link', { name, exact: true }) });

test('a vaccine due in 10 days is "Vence em breve" on the patient page', () =>
  step('followups-vaccine', async () => {
    await page.goto(`${server.url}/#/pacientes/${rex.id}`);
    const card = page.locator('.pd-vaccine-card');
    await card.getByText('Nenhuma vacina registrada.').waitFor();
    await card.getByLabel('Vacina').selectOption('antirrabica');
    await card.getByLabel('Data da aplicação').fill(localDay(-355));
    await card.getByText('Sem data de próxima dose, o reforço fica em', { exact: false }).waitFor();
    await card.getByLabel('Próxima dose').fill(localDay(10));
    await card.getByLabel('Lote').fill('L-204');
    await card.getByRole('button', { name: 'Adicionar vacina' }).click();
    await card.getByText('Lote L-204').waitFor();
    assert.equal(await card.locator('.pd-badge', { hasText: 'Vence em breve' }).count(), 2); // the card's and the row's
    assert.equal(await card.getByLabel('Lote').inputValue(), '');
    await noSeriousViolations();
    await card.scrollIntoViewIfNeeded();
    await shot('vaccine-card-pt');
    await inSpanish(async () => {
      await page.locator('.pd-vaccine-card').getByText('Vence pronto').first().waitFor();
      await page.locator('.pd-vaccine-card').scrollIntoViewIfNeeded();
      await shot('vaccine-card-es');
    });
  }));

test('an appointment booked tomorrow at 09:00 shows on the week and as "Retorno marcado"', () =>
  step('followups-book', async () => {
    const tomorrow = localDay(1);
    await page.goto(`${server.url}/#/agenda`);
    await showTomorrowsWeek();
    await page.getByRole('button', { name: `Marcar ${dayMonth(tomorrow)} 09:00` }).click();
    const form = page.getByRole('dialog');
    await form.getByRole('button', { name: 'Marcar' }).click();
    await form.getByText('Escolha o paciente.').waitFor();
    await form.getByLabel('Buscar paciente').fill('rex');
    await form.getByRole('button', { name: 'Rex', exact: true }).click();
    await form.getByLabel('Tipo').selectOption('Retorno');
    await form.getByLabel('Duração').selectOption('60');
    await form.getByRole('button', { name: 'Marcar' }).click();
    await page.getByRole('button', { name: 'Rex · Retorno · 60 min' }).waitFor();
    await noSeriousViolations();
    await shot('agenda-pt');
    await inSpanish(async () => {
      await showTomorrowsWeek();
      await page.getByRole('button', { name: 'Rex · Control · 60 min' }).waitFor();
      await shot('agenda-es');
    });

    await page.goto(`${server.url}/#/retornos`);
    const item = followup('Rex');
    await item.getByText('Retorno marcado').waitFor();
    await item.getByText(`Retorno: ${brazilian(tomorrow)}`).waitFor();
    await followup('Bolota').getByText('Aniversário').waitFor();
    await noSeriousViolations();
    await shot('retornos-pt');
    await inSpanish(async () => {
      await page.getByText('Control agendado').first().waitFor();
      await shot('retornos-es');
    });
  }));

test('"Já falei" and "Lembrar em 30 dias" take items off the list, also after a reload', () =>
  step('followups-actions', async () => {
    await page.goto(`${server.url}/#/retornos`);
    await followup('Rex').getByRole('button', { name: 'Já falei' }).click();
    await followup('Rex').waitFor({ state: 'detached' });
    await followup('Bolota').getByRole('button', { name: 'Lembrar em 30 dias' }).click();
    await followup('Bolota').waitFor({ state: 'detached' });
    await page.reload();
    await page.getByText('Ninguém na lista agora.', { exact: false }).waitFor();
    assert.equal(await page.locator('.pd-followup-item').count(), 0);
  }));

test('an admin\'s own message survives a reload, and restoring the default removes it', () =>
  step('followups-message', async () => {
    await page.goto(`${server.url}/#/retornos`);
    const entry = page.locator('.pd-followup-message').filter({ hasText: 'Pesagem atrasada' });
    await entry.getByRole('button', { name: 'Editar' }).click();
    await entry.getByRole('textbox').fill('Oi, {tutor}! Pese {pet} esta semana, por favor.');
    await entry.getByRole('button', { name: 'Salvar para a clínica' }).click();
    await entry.getByRole('button', { name: 'Editar' }).waitFor();
    await entry.getByText('Oi, {tutor}! Pese {pet} esta semana, por favor.').waitFor();
    await page.reload();
    await entry.getByText('Oi, {tutor}! Pese {pet} esta semana, por favor.').waitFor();
    const stored = await rest(`clinics?id=eq.${clinicId}&select=followup_settings`);
    assert.deepEqual(stored.data[0].followup_settings, { msgs: { pesagem: 'Oi, {tutor}! Pese {pet} esta semana, por favor.' } });
    await entry.getByRole('button', { name: 'Editar' }).click();
    await entry.getByRole('button', { name: 'Voltar ao padrão' }).click();
    await entry.getByRole('button', { name: 'Salvar para a clínica' }).click();
    await entry.getByRole('button', { name: 'Editar' }).waitFor();
    await entry.getByText('Como está o peso de {pet}?', { exact: false }).waitFor();
    assert.deepEqual((await rest(`clinics?id=eq.${clinicId}&select=followup_settings`)).data[0].followup_settings, { msgs: {} });
  }));

test('cancelling the appointment asks first, then removes it from the week', () =>
  step('followups-cancel', async () => {
    await page.goto(`${server.url}/#/agenda`);
    await showTomorrowsWeek();
    const booked = page.getByRole('button', { name: 'Rex · Retorno · 60 min' });
    await booked.click();
    const card = page.getByRole('dialog');
    await card.getByText(' às 09:00', { exact: false }).waitFor();
    page.once('dialog', (dialog) => void dialog.dismiss());
    await card.getByRole('button', { name: 'Cancelar compromisso' }).click();
    await card.getByRole('button', { name: 'Fechar' }).click();
    await booked.waitFor();
    await booked.click();
    page.once('dialog', (dialog) => {
      assert.equal(dialog.message(), 'Cancelar este compromisso?');
      void dialog.accept();
    });
    await page.getByRole('dialog').getByRole('button', { name: 'Cancelar compromisso' }).click();
    await booked.waitFor({ state: 'detached' });
    const left = await rest(`appointments?clinic_id=eq.${clinicId}&select=id`);
    assert.deepEqual(left.data, []);
  }));
