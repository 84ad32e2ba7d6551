import type { ReactNode } from 'react';
import { classNames } from './classNames';
import './ui.css';

export type BadgeTone = 'neutral' | 'info' | 'ok' | 'warn' | 'error';

export interface BadgeProps {
  tone?: BadgeTone;
  title?: string;
  className?: string;
  children?: ReactNode;
}

export function Badge({ tone = 'neutral', title, className, children }: BadgeProps) {
  return (
    <span className={classNames('pd-badge', tone !== 'neutral' && `pd-badge-${tone}`, className)} title={title}>
      {children}
    </span>
  );
}
