// @vitest-environment happy-dom
import { act } from 'react';
import { describe, expect, it } from 'vitest';
import { render } from '../../ui/testRender';
import { noPrintParts, usePrintFileName, usePrintParts } from './printScreen';

function Named({ fileName }: { fileName: string }) {
  usePrintFileName(fileName);
  return null;
}

let seen: ReturnType<typeof usePrintParts> | null = null;
function Parts() {
  seen = usePrintParts(null, 'u1');
  return null;
}

describe('the print screens’ shared scaffolding', () => {
  it('names the saved file after the sheet and gives the title back on leaving', async () => {
    document.title = 'Pradelo';
    const { root, unmount } = await render(<Named fileName="Receita - Rex" />);
    expect(document.title).toBe('Receita - Rex');
    await act(async () => root.render(<Named fileName="Receita - Mel" />));
    expect(document.title).toBe('Receita - Mel');
    await unmount();
    expect(document.title).toBe('Pradelo');
  });

  it('without a clinic the sheet prints without head and signature, not waiting', async () => {
    const { unmount } = await render(<Parts />);
    expect(seen).toEqual({ parts: noPrintParts, waiting: false });
    await unmount();
  });
});
