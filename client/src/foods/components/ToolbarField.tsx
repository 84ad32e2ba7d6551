// A toolbar control with its label above it, tied by id (a wrapping label would take the
// selected option's text into the control's name).
import { cloneElement, useId, type ReactElement } from 'react';
import { translate as t } from '../../i18n';

export function ToolbarField({ label, className, title, children }: { label: string; className?: string; title?: string; children: ReactElement<{ id?: string }> }) {
  const id = useId();
  return (
    <div className={className ? `pd-food-control ${className}` : 'pd-food-control'} title={title}>
      <label htmlFor={id}>{t(label)}</label>
      {cloneElement(children, { id })}
    </div>
  );
}
