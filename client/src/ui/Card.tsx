import { useId, type ReactNode } from 'react';
import { translate } from '../i18n';
import { classNames } from './classNames';
import './ui.css';

export interface CardProps {
  title?: string;
  actions?: ReactNode;
  className?: string;
  children?: ReactNode;
}

export function Card({ title, actions, className, children }: CardProps) {
  const titleId = useId();
  return (
    <section className={classNames('pd-card', className)} aria-labelledby={title ? titleId : undefined}>
      {title || actions ? (
        <header className="pd-card-header">
          {title ? <h2 id={titleId}>{translate(title)}</h2> : <span />}
          {actions ? <div className="pd-card-actions">{actions}</div> : null}
        </header>
      ) : null}
      {children}
    </section>
  );
}
