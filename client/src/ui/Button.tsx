import type { ComponentProps } from 'react';
import { classNames } from './classNames';
import './ui.css';

export type ButtonVariant = 'primary' | 'secondary' | 'danger';

export interface ButtonProps extends ComponentProps<'button'> {
  variant?: ButtonVariant;
  /** While busy the button shows a spinner and cannot be pressed again. */
  busy?: boolean;
}

/** A plain button (type "button" unless told otherwise, so it never submits a form by accident). */
export function Button({ variant = 'secondary', busy = false, disabled, className, children, type = 'button', ...rest }: ButtonProps) {
  return (
    <button
      {...rest}
      type={type}
      className={classNames('pd-button', `pd-button-${variant}`, className)}
      disabled={disabled || busy}
      aria-busy={busy || undefined}
    >
      {busy ? <span className="pd-spinner" aria-hidden="true" /> : null}
      {children}
    </button>
  );
}
