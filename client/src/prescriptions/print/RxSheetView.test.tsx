// @vitest-environment happy-dom
import { afterEach, expect, test } from 'vitest';
import { render } from '../../ui/testRender';
import { emptyFormula, type Draft } from '../prescriptionModel';
import { RxSheetView } from './RxSheetView';
import { prescriptionSheets } from './rxSheets';

let unmount: (() => Promise<void>) | null = null;
afterEach(async () => {
  await unmount?.();
  unmount = null;
});

const item = (name: string, formula: number | null, recipe: number) => ({
  key: `${name}${recipe}`, nutraceuticalId: null, name, quantity: '2', unit: 'ml', administration: '', formula, recipe, freeText: false,
});

async function sheetTexts(draft: Draft, code: string | null): Promise<string[]> {
  const sheets = prescriptionSheets(draft);
  ({ unmount } = await render(
    <>
      {sheets.map((sheet) => (
        <RxSheetView
          key={sheet.recipe} sheet={sheet} draft={draft} clinic={null} logoUrl={null} header subtitle patient={[]}
          doseNote="Doses calculadas para 10 kg (peso atual)." endsOn={[]} signer={{ signature: null, fullName: 'Vera', crmv: null }}
          code={code} ownerLink={null} petName="Rex"
        />
      ))}
    </>,
  ));
  return Array.from(document.querySelectorAll('.pd-sheet')).map((sheet) => sheet.textContent ?? '');
}

test('a topical-only sheet has no dose note; the instructions and the code box print as the sheet calls for', async () => {
  const draft: Draft = {
    issuedOn: '2027-01-02', title: '', instructions: 'Voltar em 30 dias', basis: 'atual',
    formulas: [{ ...emptyFormula(), vehicle: 'Cápsulas' }, { ...emptyFormula(), route: 'topico', qsp: '30 g' }],
    items: [item('Zinco', 1, 1), item('Óleo', 2, 3)],
  };
  const [first, second] = await sheetTexts(draft, '0A1B2C3D4E5F');
  expect(first).toContain('Prescrição · Receita 1 de 2');
  expect(first).toContain('Doses calculadas para 10 kg');
  expect(first).not.toContain('Voltar em 30 dias');
  expect(second).not.toContain('Doses calculadas');
  expect(second).toContain('Fórmula 2 · Uso tópico');
  expect(second).toContain('Quantidade: q.s.p. 30 g');
  expect(second).toContain('Voltar em 30 dias');
  expect(second).toContain('Código 0A1B-2C3D-4E5F');
});

test('without items: one sheet saying so, and no code box before the code exists', async () => {
  const [only, ...rest] = await sheetTexts({ issuedOn: '2027-01-02', title: '', instructions: '', basis: 'atual', formulas: [], items: [] }, null);
  expect(rest).toEqual([]);
  expect(only).toContain('Nenhum item nesta prescrição.');
  expect(only).not.toContain('Receita conferível');
});
