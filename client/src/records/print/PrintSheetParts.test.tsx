// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { render } from '../../ui/testRender';
import { PatientBox, PrintHead, SignatureFooter, clinicContacts } from './PrintSheetParts';

let unmount: (() => Promise<void>) | null = null;
afterEach(async () => {
  await unmount?.();
  unmount = null;
});

async function shown(node: Parameters<typeof render>[0]): Promise<string> {
  ({ unmount } = await render(node));
  return document.body.textContent ?? '';
}

const clinic = { name: 'Clínica Crescer', phone: '(11) 3333-4444', email: ' contato@crescer.vet ', logo_path: null };

describe('the shared print-sheet parts', () => {
  it.each([
    [clinic, '(11) 3333-4444 · contato@crescer.vet'],
    [{ ...clinic, phone: null }, 'contato@crescer.vet'],
    [null, ''],
  ])('joins the clinic contacts present', (row, text) => {
    expect(clinicContacts(row)).toBe(text);
  });

  it('leaves the clinic head out when the header is off, and the logo out without an address', async () => {
    expect(await shown(<PrintHead clinic={clinic} logoUrl={null} shown={false} />)).toBe('');
    await unmount?.();
    expect(await shown(<PrintHead clinic={clinic} logoUrl={null} shown />)).toBe('Clínica Crescer(11) 3333-4444 · contato@crescer.vet');
    expect(document.querySelector('img')).toBeNull();
  });

  it('signs with the registration, or the profession when there is none, and no image without a signature', async () => {
    expect(await shown(<SignatureFooter signer={{ signature: null, fullName: 'Paula Reis', crmv: '  ' }} />)).toBe(
      'Paula ReisMédico(a)-veterinário(a) ou zootecnista',
    );
    expect(document.querySelector('img')).toBeNull();
  });

  it('shows "—" for an empty patient-box value', async () => {
    expect(await shown(<PatientBox entries={[{ label: 'Tutor', value: '' }, { label: 'Paciente', value: 'Thor' }]} />)).toBe('Tutor—PacienteThor');
  });
});
