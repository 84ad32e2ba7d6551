import { cloneElement, isValidElement, useId, useState, type ReactElement, type ReactNode } from 'react';
import { translate } from '../i18n';
import { classNames } from './classNames';
import { helpTipFor } from './helpTips';
import './field.css';

interface ControlProps {
  id?: string;
  'aria-invalid'?: boolean;
  'aria-describedby'?: string;
}

export interface FieldProps {
  label: string;
  /** The help tip; undefined looks the label up in the built-in table, null shows none. */
  help?: string | null;
  /** Marks the input invalid and replaces the hint. */
  error?: ReactNode;
  hint?: ReactNode;
  className?: string;
  /** The one input, select or text area of the field. */
  children: ReactElement<ControlProps>;
}

/** Label, input, then the error or the hint; a "?" button shows the help tip when there is one. */
export function Field({ label, help, error, hint, className, children }: FieldProps) {
  const generatedId = useId();
  const [tipOpen, setTipOpen] = useState(false);
  const helpText = help === undefined ? helpTipFor(label) : (help ?? undefined);
  const control = isValidElement(children) ? children : null;
  const controlId = control?.props.id ?? generatedId;
  const noteId = `${controlId}-nota`;
  const tipId = `${controlId}-ajuda`;
  const note = error ? (
    <p id={noteId} className="pd-field-error">
      {error}
    </p>
  ) : hint ? (
    <p id={noteId} className="pd-field-hint">
      {hint}
    </p>
  ) : null;
  const describedBy = classNames(control?.props['aria-describedby'], note && noteId) || undefined;

  return (
    <div className={classNames('pd-field', className)}>
      <div className="pd-field-head">
        <label htmlFor={controlId}>{translate(label)}</label>
        {helpText ? (
          // Enter in the previous field goes to the next input, not to this button.
          <span data-enter-skip="">
            <button
              type="button"
              className="pd-help-button"
              aria-label={translate('Ajuda')}
              aria-expanded={tipOpen}
              aria-controls={tipOpen ? tipId : undefined}
              onClick={() => setTipOpen((open) => !open)}
              onKeyDown={(event) => {
                if (event.key === 'Escape' && tipOpen) {
                  event.stopPropagation();
                  setTipOpen(false);
                }
              }}
              onBlur={() => setTipOpen(false)}
            >
              ?
            </button>
          </span>
        ) : null}
      </div>
      {helpText && tipOpen ? (
        <p id={tipId} className="pd-help-tip" role="note">
          {translate(helpText)}
        </p>
      ) : null}
      {control
        ? cloneElement(control, { id: controlId, 'aria-invalid': error ? true : undefined, 'aria-describedby': describedBy })
        : children}
      {note}
    </div>
  );
}
