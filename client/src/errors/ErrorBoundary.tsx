// Keeps a failing screen from taking the page down: reports it and offers a reload.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { translate } from '../i18n';
import { reportClientError, type ReportKind } from './report';

interface Props {
  children: ReactNode;
  /** The report kind; screens use "tela". */
  kind?: ReportKind;
}

interface State {
  error: unknown;
  failed: boolean;
}

function ownMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class ErrorBoundary extends Component<Props, State> {
  override state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    reportClientError(this.props.kind ?? 'tela', error, { componentStack: (info.componentStack ?? '').slice(0, 1500) });
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="error-boundary" role="alert">
        <p className="error-boundary-title">{translate('Algo deu errado nesta tela.')}</p>
        {/* The report may not have left (no connection) and the screen's unsaved input is gone: say only what is sure. */}
        <p>
          {translate(
            'Um aviso do erro foi enviado à equipe do Pradelo (se houver conexão). O que já tinha sido salvo continua salvo; confira o que estava editando.',
          )}
        </p>
        <button type="button" onClick={() => window.location.reload()}>
          {translate('Recarregar')}
        </button>
        <small className="error-boundary-detail">{ownMessage(this.state.error)}</small>
      </div>
    );
  }
}
