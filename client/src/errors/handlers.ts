// Catches failures no screen handled and reports them.
import { reportClientError, type Reporter } from './report';

const connectionFailure = /Failed to fetch|NetworkError|Load failed/i;
const consoleWorthReporting = /React|Warning|Uncaught|TypeError|ReferenceError/;

interface ErrorEventLike extends Event {
  error?: unknown;
  message?: string;
  filename?: string;
  lineno?: number;
  colno?: number;
}

interface RejectionEventLike extends Event {
  reason?: unknown;
}

type ConsoleLike = Pick<Console, 'error'>;

function fileName(path: string | undefined): string {
  return (path ?? '').split(/[?#]/)[0]?.split('/').pop() ?? '';
}

function argumentText(value: unknown): string {
  if (value instanceof Error) return `${value.name}: ${value.message}`;
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

/** Console errors worth a report: an error object first, or a text that names a program fault. */
export function consoleReportText(args: readonly unknown[]): string | null {
  const first = args[0];
  const worth = first instanceof Error || (typeof first === 'string' && consoleWorthReporting.test(first));
  if (!worth) return null;
  return args.map(argumentText).join(' ').slice(0, 2000);
}

export function isConnectionFailure(reason: unknown): boolean {
  const hasMessage = typeof reason === 'object' && reason !== null && 'message' in reason;
  const message = hasMessage ? String((reason as { message: unknown }).message) : String(reason);
  return connectionFailure.test(message);
}

/**
 * Installs the page's error, rejection and console handlers; returns the function that removes them.
 * `target`, `consoleObject` and `report` are the page's own unless given.
 */
export function installGlobalErrorHandlers(
  target: EventTarget = window,
  consoleObject: ConsoleLike = console,
  report: Reporter = reportClientError,
): () => void {
  const onError = (event: Event) => {
    const failure = event as ErrorEventLike;
    report('erro', failure.error ?? failure.message ?? 'erro sem mensagem', {
      src: fileName(failure.filename),
      line: failure.lineno ?? null,
      col: failure.colno ?? null,
    });
  };
  const onRejection = (event: Event) => {
    const reason = (event as RejectionEventLike).reason;
    if (isConnectionFailure(reason)) return;
    report('promessa', reason);
  };

  const originalError = consoleObject.error;
  let reporting = false;
  const wrappedError = (...args: unknown[]) => {
    originalError.apply(consoleObject, args);
    // Something logged while reporting must not report again.
    if (reporting) return;
    reporting = true;
    try {
      const text = consoleReportText(args);
      if (text !== null) report('console', text);
    } catch {
      // Printing already happened; the report is optional.
    } finally {
      reporting = false;
    }
  };

  target.addEventListener('error', onError);
  target.addEventListener('unhandledrejection', onRejection);
  consoleObject.error = wrappedError;
  return () => {
    target.removeEventListener('error', onError);
    target.removeEventListener('unhandledrejection', onRejection);
    if (consoleObject.error === wrappedError) consoleObject.error = originalError;
  };
}
