// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { render } from '../../ui/testRender';
import { useClosedOnLeave } from './useClosedOnLeave';

function Probe({ ready, closed }: { ready: boolean; closed: string[] }) {
  const engine = { ready, calculate: <R,>(run: () => R) => (ready ? { result: run(), error: null } : null) };
  useClosedOnLeave(engine, 'menu-1', (key) => closed.push(key));
  return null;
}

describe('the open menu in the engine session', () => {
  it('is closed when the editor goes away, once', async () => {
    const closed: string[] = [];
    const shown = await render(<Probe ready closed={closed} />);
    expect(closed).toEqual([]);
    await shown.unmount();
    expect(closed).toEqual(['menu-1']);
  });

  it('is not touched while the engine has not loaded', async () => {
    const closed: string[] = [];
    const shown = await render(<Probe ready={false} closed={closed} />);
    await shown.unmount();
    expect(closed).toEqual([]);
  });
});
