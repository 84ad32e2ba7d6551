import type { ReactNode } from 'react';
import { translate } from '../i18n';
import './ui.css';

export interface EmptyStateProps {
  title: string;
  children?: ReactNode;
  action?: ReactNode;
}

export function EmptyState({ title, children, action }: EmptyStateProps) {
  return (
    <div className="pd-empty">
      <h2>{translate(title)}</h2>
      {children ? <p>{children}</p> : null}
      {action}
    </div>
  );
}
