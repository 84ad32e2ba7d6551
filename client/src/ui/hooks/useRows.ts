// Data of a screen for its current inputs: rows of a table or the answer of a procedure.
import { useCallback, useEffect, useState } from 'react';
import { rpc, type ProcedureName } from '../../backend/rpc';
import { errorText } from '../../errors/errorText';
import { createRequestSlot } from '../requestSlot';

/** The backend library's answer: the data, or the error in its place. */
export interface BackendAnswer<Data> {
  data: Data | null;
  error: unknown;
}

export interface Loaded<Data> {
  data: Data | null;
  loading: boolean;
  /** The failure as the user reads it. */
  error: string | null;
  /** Loads again for the same inputs; the data shown stays until the new answer. */
  reload(): void;
}

type Outcome<Data> = { ok: true; data: Data | null } | { ok: false; error: unknown };
type Shown<Data> = Omit<Loaded<Data>, 'reload'> & { inputs: readonly unknown[] };

const sameInputs = (a: readonly unknown[], b: readonly unknown[]) =>
  a.length === b.length && a.every((value, index) => Object.is(value, b[index]));

/**
 * Loads for the given inputs, again whenever one of them changes. An answer that arrives after
 * the inputs changed, after a reload or after the screen closed is dropped, so a slow answer for
 * the previous patient never shows. No load (null) while the inputs are incomplete.
 */
export function useAnswer<Data>(
  load: ((partial: (data: Data) => void) => PromiseLike<BackendAnswer<Data>>) | null,
  inputs: readonly unknown[],
): Loaded<Data> {
  const [slot] = useState(() => createRequestSlot<null, Outcome<Data> | null>(null));
  // `inputs` is what the state belongs to: data of other inputs is never returned, not even for
  // the one render between the change and the effect that loads again.
  const [state, setState] = useState<Shown<Data>>({ inputs, data: null, loading: load !== null, error: null });
  const [reloads, setReloads] = useState(0);

  useEffect(() => {
    if (!load) {
      setState({ inputs, data: null, loading: false, error: null });
      return;
    }
    setState((previous) =>
      sameInputs(previous.inputs, inputs) ? { ...previous, loading: true, error: null } : { inputs, data: null, loading: true, error: null },
    );
    const answered = slot.ask(null);
    const id = slot.current()?.id ?? 0;
    // A long load may show what it has so far (still loading), as long as it is the current one.
    const partial = (data: Data) => {
      if (slot.current()?.id === id) setState({ inputs, data, loading: true, error: null });
    };
    Promise.resolve(load(partial)).then(
      (answer) => slot.answer(id, answer.error ? { ok: false, error: answer.error } : { ok: true, data: answer.data }),
      (failure: unknown) => slot.answer(id, { ok: false, error: failure }),
    );
    void answered.then((outcome) => {
      if (!outcome) return;
      setState(
        outcome.ok
          ? { inputs, data: outcome.data, loading: false, error: null }
          : { inputs, data: null, loading: false, error: errorText(outcome.error) },
      );
    });
    return () => slot.cancel();
    // The inputs decide when to load; the loader itself is a new function on every render.
  }, [...inputs, load === null, reloads]);

  const reload = useCallback(() => setReloads((count) => count + 1), []);
  const shown = sameInputs(state.inputs, inputs) ? state : { data: null, loading: load !== null, error: null };
  return { data: shown.data, loading: shown.loading, error: shown.error, reload };
}

/** Rows of a table through the area's data module: `useRows(() => patientData.weights(id), [id])`. */
export function useRows<Row>(
  load: ((partial: (rows: Row[]) => void) => PromiseLike<BackendAnswer<Row[]>>) | null,
  inputs: readonly unknown[],
): Loaded<Row[]> {
  return useAnswer(load, inputs);
}

/** A procedure's answer for these arguments (null: not yet, the inputs are incomplete). */
export function useRpc<Data>(name: ProcedureName, args: Record<string, unknown> | null): Loaded<Data> {
  return useAnswer<Data>(args ? () => rpc(name, args) as PromiseLike<BackendAnswer<Data>> : null, [name, JSON.stringify(args)]);
}
