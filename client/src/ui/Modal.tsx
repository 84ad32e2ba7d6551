import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import './dialogs.css';

export interface ModalProps {
  role?: 'dialog' | 'alertdialog';
  labelledBy?: string;
  describedBy?: string;
  /** Escape or a click on the backdrop. */
  onCancel: () => void;
  children: ReactNode;
}

const focusable = 'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** A modal box over the screen; focus stays inside and returns where it was on close. */
export function Modal({ role = 'dialog', labelledBy, describedBy, onCancel, children }: ModalProps) {
  const boxRef = useRef<HTMLDivElement>(null);
  const pressedOnBackdrop = useRef(false);

  // Taken while rendering: the children move the focus into the box before effects here run.
  const [previous] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  useEffect(() => () => previous?.focus(), [previous]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      onCancel();
      return;
    }
    if (event.key !== 'Tab' || !boxRef.current) return;
    const items = Array.from(boxRef.current.querySelectorAll<HTMLElement>(focusable));
    const first = items[0];
    const last = items[items.length - 1];
    if (!first || !last) return;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    <div
      className="pd-backdrop"
      onKeyDown={onKeyDown}
      onMouseDown={(event) => {
        pressedOnBackdrop.current = event.target === event.currentTarget;
      }}
      onClick={(event) => {
        // A text selection dragged out of the box must not close it.
        if (pressedOnBackdrop.current && event.target === event.currentTarget) onCancel();
        pressedOnBackdrop.current = false;
      }}
    >
      <div ref={boxRef} className="pd-dialog" role={role} aria-modal="true" aria-labelledby={labelledBy} aria-describedby={describedBy}>
        {children}
      </div>
    </div>
  );
}
