import { translate } from '../i18n';
import './ui.css';

export interface LoadingProps {
  text?: string;
}

/** Marked busy: a screen showing only this line is loading, not blank. */
export function Loading({ text = 'Carregando…' }: LoadingProps) {
  return (
    <p className="pd-loading" role="status" aria-busy="true">
      <span className="pd-spinner" aria-hidden="true" />
      {translate(text)}
    </p>
  );
}
