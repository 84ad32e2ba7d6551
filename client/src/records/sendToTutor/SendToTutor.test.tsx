// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { buttonNamed, click, render } from '../../ui/testRender';

const role = { current: 'veterinario' };
vi.mock('../../session/SessionProvider', () => ({
  useSession: () => ({ clinic: { clinicId: 'c1', role: role.current }, session: { user: { id: 'u1' } } }),
}));
const openWhatsApp = vi.fn(async () => undefined);
vi.mock('../tutorMessage', async (original) => ({ ...(await original<object>()), openWhatsApp: (...args: unknown[]) => openWhatsApp(...(args as [])) }));
const links = vi.hoisted(() => ({
  rows: [] as object[],
  createLink: vi.fn(),
  revokeLink: vi.fn(),
}));
vi.mock('./tutorLinksData', async (original) => ({
  ...(await original<object>()),
  recordLinks: async () => ({ data: links.rows, error: null }),
  createLink: links.createLink,
  revokeLink: links.revokeLink,
}));

const { SendToTutor } = await import('./SendToTutor');

const props = {
  clinicId: 'c1', patientId: 'p1', kind: 'cardapio', sourceId: 'm1', title: 'Cardápio de Thor', petName: 'Thor',
  tutor: { full_name: 'Ana Souza', phone: '(11) 98888-7777' }, clinicName: 'Clínica Sol',
};
const future = new Date(Date.now() + 86_400_000).toISOString();
const text = () => document.body.textContent ?? '';
const settle = () => act(async () => { await new Promise((resolve) => setTimeout(resolve, 0)); });

beforeEach(() => {
  role.current = 'veterinario';
  links.rows = [];
  links.createLink.mockReset();
  links.revokeLink.mockReset();
  openWhatsApp.mockClear();
});
afterEach(() => {
  document.body.innerHTML = '';
});

test('without a sheet on screen nothing is created and the page says so', async () => {
  await render(<SendToTutor {...props} />);
  await click(buttonNamed('Enviar ao tutor'));
  await click(buttonNamed('Gerar link e abrir o WhatsApp'));
  await settle();
  expect(text()).toContain('Não encontrei a impressão na tela.');
  expect(links.createLink).not.toHaveBeenCalled();
});

test('the sheet is copied into a new link and WhatsApp opens with the message to the tutor', async () => {
  document.body.innerHTML = '<article class="pd-sheet"><h1>Cardápio de Thor</h1><p>Frango <input value="120"> g</p></article>';
  links.createLink.mockResolvedValue({ id: 'l1', token: 'ab'.repeat(20), created_at: new Date().toISOString(), expires_at: future, revoked_at: null, open_count: 0 });
  await render(<SendToTutor {...props} />);
  await click(buttonNamed('Enviar ao tutor'));
  await click(buttonNamed('Gerar link e abrir o WhatsApp'));
  await settle();
  const sent = links.createLink.mock.calls[0]![0];
  expect(sent).toMatchObject({ clinicId: 'c1', patientId: 'p1', kind: 'cardapio', sourceId: 'm1', userId: 'u1' });
  expect(sent.html).toContain('Frango <span class="pd-sheet-value">120</span> g');
  const [phone, message] = openWhatsApp.mock.calls[0] as unknown as [string, string];
  expect(phone).toBe('(11) 98888-7777');
  expect(message).toMatch(/^Olá, Ana! Aqui está o cardápio de Thor, da Clínica Sol:\nhttps:\/\/.+\/p\/(ab){20}\n/);
});

test('the links list their states; a turn-off that changed nothing shows an error', async () => {
  links.rows = [
    { id: 'l2', token: 'cd'.repeat(20), created_at: '2026-12-20T10:00:00Z', expires_at: future, revoked_at: null, open_count: 3 },
    { id: 'l1', token: 'ef'.repeat(20), created_at: '2026-12-01T10:00:00Z', expires_at: future, revoked_at: '2026-12-02T10:00:00Z', open_count: 0 },
  ];
  links.revokeLink.mockRejectedValue(new Error('Não foi possível desativar o link: você não tem permissão.'));
  await render(<SendToTutor {...props} />);
  await click(buttonNamed('Enviar ao tutor'));
  await settle();
  expect(Array.from(document.querySelectorAll('.pd-send-tutor-links li > span:first-child')).map((line) => line.textContent)).toEqual([
    'Enviado em 20/12/2026 · aberto 3 vez(es)',
    'Enviado em 01/12/2026 · desativado',
  ]);
  expect(document.querySelectorAll('.pd-send-tutor-actions')).toHaveLength(1);
  await click(buttonNamed('Desativar'));
  await settle();
  expect(links.revokeLink).toHaveBeenCalledWith('c1', 'l2');
  expect(text()).toContain('Não foi possível desativar o link: você não tem permissão.');
});

test('an assistant sends nothing: no compact button, and the panel says why', async () => {
  role.current = 'auxiliar';
  links.rows = [{ id: 'l2', token: 'cd'.repeat(20), created_at: '2026-12-20T10:00:00Z', expires_at: future, revoked_at: null, open_count: 0 }];
  const compact = await render(<SendToTutor {...props} compact />);
  expect(buttonNamed('Enviar ao tutor')).toBeUndefined();
  await compact.unmount();
  await render(<SendToTutor {...props} />);
  await click(buttonNamed('Enviar ao tutor'));
  await settle();
  expect(text()).toContain('Auxiliar não envia links ao tutor.');
  expect(buttonNamed('Gerar link e abrir o WhatsApp')).toBeUndefined();
  expect(buttonNamed('Desativar')).toBeUndefined();
  expect(buttonNamed('Copiar link')).toBeDefined();
});
