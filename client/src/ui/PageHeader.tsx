import type { ReactNode } from 'react';
import { translate } from '../i18n';
import './ui.css';

export interface BackLink {
  /** Route path, e.g. "/pacientes". */
  to: string;
  label: string;
}

export interface PageHeaderProps {
  title: string;
  subtitle?: ReactNode;
  back?: BackLink;
  actions?: ReactNode;
}

export function PageHeader({ title, subtitle, back, actions }: PageHeaderProps) {
  return (
    <header className="pd-page-header">
      <div>
        {back ? (
          <a className="pd-page-header-back" href={`#${back.to}`}>
            ← {translate(back.label)}
          </a>
        ) : null}
        <h1>{translate(title)}</h1>
        {subtitle ? <p className="pd-page-header-subtitle">{subtitle}</p> : null}
      </div>
      {actions ? <div className="pd-page-header-actions">{actions}</div> : null}
    </header>
  );
}
