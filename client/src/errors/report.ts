// Silent reports of unexpected failures to the server, so its operators learn of them.
import { rpc } from '../backend/rpc';
import { readLocal } from '../platform/storage';
import { appVersion } from '../version';
import { redactPath, redactReportMessage, redactText } from './redact';

export { redactPath, redactReportMessage } from './redact';

export type ReportKind = 'erro' | 'promessa' | 'console' | 'tela_vazia' | 'tela';

/** The argument `p` of the `report_client_error` procedure. */
export interface ClientErrorReport {
  kind: ReportKind;
  message: string;
  stack: string | null;
  path: string;
  app_version: string;
  user_agent: string;
  clinic_id: string | null;
  extra: Record<string, unknown>;
}

export interface ReportPage {
  route(): string;
  userAgent(): string;
  clinicId(): string | null;
  view(): { w: number; h: number; dpr: number };
}

export type ReportSender = (report: ClientErrorReport) => PromiseLike<unknown> | void;
export type Reporter = (kind: ReportKind, error: unknown, extra?: Record<string, unknown>) => void;

const maxReportsPerLoad = 30;

/** The route as the hash router sees it, or the path when the address has no fragment. */
export function currentRoute(): string {
  if (typeof location === 'undefined') return '';
  return location.hash ? location.hash.slice(1) : location.pathname;
}

const browserPage: ReportPage = {
  route: currentRoute,
  userAgent: () => (typeof navigator === 'undefined' ? '' : navigator.userAgent),
  clinicId: () => readLocal('pradelo-clinica'),
  view: () =>
    typeof window === 'undefined'
      ? { w: 0, h: 0, dpr: 1 }
      : { w: window.innerWidth, h: window.innerHeight, dpr: window.devicePixelRatio },
};

function isErrorLike(value: unknown): value is { name?: unknown; message: string } {
  return typeof value === 'object' && value !== null && typeof (value as { message?: unknown }).message === 'string';
}

/**
 * For an error object (also one that lost its class, e.g. passed across a bridge) its name and message,
 * for a text the text, otherwise its JSON form.
 */
export function reportMessage(error: unknown): string {
  if (error instanceof Error) return `${error.name}: ${error.message}`;
  if (isErrorLike(error)) return `${typeof error.name === 'string' ? error.name : 'Error'}: ${error.message}`;
  if (typeof error === 'string') return error;
  try {
    return JSON.stringify(error) ?? String(error);
  } catch {
    return String(error);
  }
}

function errorStack(error: unknown): string | null {
  if (!(error instanceof Error) || typeof error.stack !== 'string') return null;
  // Engines repeat the message at the top of the stack, so it gets the same redactions.
  return redactText(error.stack).slice(0, 8000);
}

/** A reporter that sends through `send`; the sent set and the counter live as long as the reporter. */
export function createReporter(send: ReportSender, page: ReportPage = browserPage): Reporter {
  const sent = new Set<string>();
  return (kind, error, extra = {}) => {
    try {
      if (sent.size >= maxReportsPerLoad) return;
      const message = redactReportMessage(reportMessage(error));
      const key = `${kind}|${message}`;
      if (sent.has(key)) return;
      sent.add(key);
      const report: ClientErrorReport = {
        kind,
        message,
        stack: errorStack(error),
        path: redactPath(page.route()),
        app_version: appVersion,
        user_agent: page.userAgent().slice(0, 500),
        clinic_id: page.clinicId(),
        extra: { ...extra, ...page.view() },
      };
      const answer = send(report);
      if (answer) Promise.resolve(answer).then(undefined, () => undefined);
    } catch {
      // Reporting must never disturb the user.
    }
  };
}

// Resolving the request builder is what sends it; its answer is of no interest here.
const sendToBackend: ReportSender = (report) => Promise.resolve(rpc('report_client_error', { p: report }));

/** Reports an unexpected failure; never throws, never waits, at most once per kind and message per page load. */
export const reportClientError: Reporter = createReporter(sendToBackend);
