import { describe, expect, it } from 'vitest';
import { installGlobalErrorHandlers } from './handlers';
import type { ReportKind } from './report';

function setUp() {
  const reports: Array<{ kind: ReportKind; error: unknown; extra?: Record<string, unknown> }> = [];
  const printed: unknown[][] = [];
  const target = new EventTarget();
  const fakeConsole = { error: (...args: unknown[]) => void printed.push(args) };
  const remove = installGlobalErrorHandlers(target, fakeConsole, (kind, error, extra) => reports.push({ kind, error, extra }));
  return { reports, printed, target, fakeConsole, remove };
}

function event(type: string, fields: Record<string, unknown>): Event {
  return Object.assign(new Event(type), fields);
}

describe('global error handlers', () => {
  it('reports an uncaught error with its script file, line and column', () => {
    const { reports, target } = setUp();
    const error = new Error('x is undefined');
    target.dispatchEvent(event('error', { error, filename: 'https://app.test/assets/index-abc.js?v=2', lineno: 10, colno: 4 }));
    expect(reports).toEqual([{ kind: 'erro', error, extra: { src: 'index-abc.js', line: 10, col: 4 } }]);
  });

  const rejections = [
    { reason: new Error('quebrou'), reported: true },
    { reason: new TypeError('Failed to fetch'), reported: false },
    { reason: { message: 'NetworkError when attempting to fetch resource.' }, reported: false },
    { reason: 'Load failed', reported: false },
  ];

  it.each(rejections)('rejection $reason', ({ reason, reported }) => {
    const { reports, target } = setUp();
    target.dispatchEvent(event('unhandledrejection', { reason }));
    expect(reports.map((r) => r.kind)).toEqual(reported ? ['promessa'] : []);
  });

  const consoleCases = [
    { args: [new TypeError('a is null'), 'ao abrir'], text: 'TypeError: a is null ao abrir' },
    { args: ['Warning: Each child in a list should have a unique "key" prop.', 'Lista'], text: 'Warning: Each child in a list should have a unique "key" prop. Lista' },
    { args: ['Uncaught', { code: 1 }], text: 'Uncaught {"code":1}' },
    { args: ['React will try to recreate this component tree'], text: 'React will try to recreate this component tree' },
    { args: ['Falha ao salvar', new Error('x')], text: null },
    { args: [{ message: 'TypeError' }], text: null },
  ];

  it.each(consoleCases)('console.error $args.0', ({ args, text }) => {
    const { reports, printed, fakeConsole } = setUp();
    fakeConsole.error(...args);
    expect(printed).toEqual([args]);
    expect(reports.map((r) => r.error)).toEqual(text === null ? [] : [text]);
  });

  it('removes what it installed', () => {
    const { reports, target, fakeConsole, remove } = setUp();
    remove();
    target.dispatchEvent(event('error', { error: new Error('x') }));
    fakeConsole.error(new Error('y'));
    expect(reports).toEqual([]);
  });
});
