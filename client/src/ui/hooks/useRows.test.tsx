// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { render } from '../testRender';
import { useRows, type BackendAnswer, type Loaded } from './useRows';

interface Call {
  id: string;
  partial(data: string[]): Promise<void>;
  settle(answer: BackendAnswer<string[]>): Promise<void>;
  fail(failure: unknown): Promise<void>;
}

let calls: Call[] = [];
let seen: Loaded<string[]> | undefined;
let renders: [string | null, string[] | null][] = [];

function load(id: string, partial: (data: string[]) => void): Promise<BackendAnswer<string[]>> {
  return new Promise((resolve, reject) => {
    calls.push({
      id,
      partial: (data) => act(async () => partial(data)),
      settle: (answer) => act(async () => resolve(answer)),
      fail: (failure) => act(async () => reject(failure)),
    });
  });
}

function Weights({ patientId }: { patientId: string | null }) {
  seen = useRows(patientId ? (partial) => load(patientId, partial) : null, [patientId]);
  renders.push([patientId, seen.data]);
  return null;
}

const rows = (id: string) => ({ data: [`peso de ${id}`], error: null });
const shown = () => ({ data: seen?.data, loading: seen?.loading, error: seen?.error });

describe('useRows', () => {
  let screen: Awaited<ReturnType<typeof render>> | undefined;
  const show = async (patientId: string | null) => {
    if (screen) await act(async () => screen!.root.render(<Weights patientId={patientId} />));
    else screen = await render(<Weights patientId={patientId} />);
  };
  afterEach(async () => {
    await screen?.unmount();
    screen = undefined;
    calls = [];
    renders = [];
  });

  test.each([
    {
      name: 'the answer for the previous patient, arriving late, is dropped',
      steps: async () => {
        await show('p1');
        await show('p2');
        await calls[0]!.settle(rows('p1'));
        await calls[1]!.settle(rows('p2'));
      },
      expected: { data: ['peso de p2'], loading: false, error: null },
    },
    {
      name: 'while the new patient loads, nothing of the previous one shows',
      steps: async () => {
        await show('p1');
        await calls[0]!.settle(rows('p1'));
        await show('p2');
      },
      expected: { data: null, loading: true, error: null },
    },
    {
      name: 'a reload keeps the rows shown until its answer; the earlier answer is dropped',
      steps: async () => {
        await show('p1');
        await act(async () => seen!.reload());
        await calls[0]!.settle({ data: ['antigo'], error: null });
      },
      expected: { data: null, loading: true, error: null },
    },
    {
      name: 'a backend error becomes the user text',
      steps: async () => {
        await show('p1');
        await calls[0]!.settle({ data: null, error: { message: 'TypeError: Failed to fetch' } });
      },
      expected: { data: null, loading: false, error: 'Sem conexão com o servidor. Verifique a internet.' },
    },
    {
      name: 'a thrown failure too',
      steps: async () => {
        await show('p1');
        await calls[0]!.fail(new Error('quebrou'));
      },
      expected: { data: null, loading: false, error: 'quebrou' },
    },
    {
      name: 'a long load shows what it has so far, still loading',
      steps: async () => {
        await show('p1');
        await calls[0]!.partial(['primeira página']);
      },
      expected: { data: ['primeira página'], loading: true, error: null },
    },
    {
      name: "a partial answer of the previous patient's load is dropped",
      steps: async () => {
        await show('p1');
        await show('p2');
        await calls[0]!.partial(['página de p1']);
      },
      expected: { data: null, loading: true, error: null },
    },
    {
      name: 'no inputs yet: nothing is loaded',
      steps: async () => show(null),
      expected: { data: null, loading: false, error: null },
    },
  ])('$name', async ({ steps, expected }) => {
    await steps();
    expect(shown()).toEqual(expected);
  });

  test("no render ever shows one patient's rows with another patient", async () => {
    await show('p1');
    await calls[0]!.settle(rows('p1'));
    await show('p2');
    await calls[1]!.settle(rows('p2'));
    expect(renders.filter(([patientId, data]) => data !== null && data[0] !== `peso de ${patientId}`)).toEqual([]);
    expect(renders.at(-1)).toEqual(['p2', ['peso de p2']]);
  });

  test('an answer after the screen closed changes nothing and warns of nothing', async () => {
    const warnings = vi.spyOn(console, 'error');
    await show('p1');
    await screen!.unmount();
    screen = undefined;
    await calls[0]!.settle(rows('p1'));
    expect([shown(), warnings.mock.calls]).toEqual([{ data: null, loading: true, error: null }, []]);
    warnings.mockRestore();
  });

  test('a reload loads again for the same inputs', async () => {
    await show('p1');
    await calls[0]!.settle(rows('p1'));
    await act(async () => seen!.reload());
    expect(shown()).toEqual({ data: ['peso de p1'], loading: true, error: null });
    await calls[1]!.settle({ data: ['peso novo'], error: null });
    expect([calls.map((call) => call.id), shown()]).toEqual([['p1', 'p1'], { data: ['peso novo'], loading: false, error: null }]);
  });
});
