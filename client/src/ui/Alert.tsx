import type { ReactNode } from 'react';
import { translate } from '../i18n';
import { classNames } from './classNames';
import './ui.css';

export type AlertTone = 'error' | 'warn' | 'ok' | 'info';

export interface AlertProps {
  tone?: AlertTone;
  title?: string;
  className?: string;
  children?: ReactNode;
}

/** A message box; errors are announced to screen readers at once. */
export function Alert({ tone = 'error', title, className, children }: AlertProps) {
  return (
    <div className={classNames('pd-alert', `pd-alert-${tone}`, className)} role={tone === 'error' ? 'alert' : undefined}>
      {title ? <strong className="pd-alert-title">{translate(title)}</strong> : null}
      {children}
    </div>
  );
}
