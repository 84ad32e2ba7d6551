// Sending a form: busy while it runs, the failure in words beside the form, the input kept.
import { useRef, useState, type FormEvent, type ReactNode } from 'react';
import { errorText } from '../../errors/errorText';
import { Alert } from '../Alert';

export interface SubmitOptions {
  /** The form's own check before sending: a message stops the sending and is shown. */
  check?: () => string | null;
}

export interface Submit {
  /** For the form's onSubmit; refused while a sending is running. */
  onSubmit(event?: FormEvent): Promise<void>;
  busy: boolean;
  error: string | null;
  /** The error box to put beside the form (nothing while there is no error). */
  errorAlert: ReactNode;
}

/**
 * Runs `action` when the form is sent. A failure (thrown, or a backend error thrown by the action)
 * becomes the user's text; the form's fields are never reset here, so the user can correct and
 * send again.
 */
export function useSubmit(action: () => Promise<unknown>, options: SubmitOptions = {}): Submit {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // State lags a render behind; a second Enter in the same moment must see the first.
  const running = useRef(false);

  const onSubmit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (running.current) return;
    const problem = options.check?.() ?? null;
    if (problem) {
      setError(problem);
      return;
    }
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  return { onSubmit, busy, error, errorAlert: error ? <Alert tone="error">{error}</Alert> : null };
}
