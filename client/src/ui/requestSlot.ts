// One request at a time: a later request replaces the pending one, which is answered with its
// cancel value. Dialogs mounted once ask through it, and the data hooks drop through it the
// answers that arrive after their inputs changed.

export interface Pending<Request> {
  id: number;
  request: Request;
}

export interface RequestSlot<Request, Answer> {
  current(): Pending<Request> | null;
  subscribe(listener: () => void): () => void;
  /** Shows the request; the promise settles with the user's answer. */
  ask(request: Request): Promise<Answer>;
  answer(id: number, value: Answer): void;
  /** Answers the pending request, if any, with the cancel value. */
  cancel(): void;
  hostMounted(): boolean;
  /** Called by the host component while it is on the page; returns the unmount function. */
  mountHost(): () => void;
}

export function createRequestSlot<Request, Answer>(cancelValue: Answer): RequestSlot<Request, Answer> {
  let pending: (Pending<Request> & { resolve: (value: Answer) => void }) | null = null;
  let nextId = 1;
  let hosts = 0;
  const listeners = new Set<() => void>();
  const notify = () => listeners.forEach((listener) => listener());
  const settle = (value: Answer) => {
    const resolve = pending?.resolve;
    pending = null;
    resolve?.(value);
    notify();
  };

  return {
    current: () => pending,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    ask(request) {
      return new Promise<Answer>((resolve) => {
        const replaced = pending;
        pending = { id: nextId++, request, resolve };
        replaced?.resolve(cancelValue);
        notify();
      });
    },
    answer(id, value) {
      if (pending && pending.id === id) settle(value);
    },
    cancel() {
      if (pending) settle(cancelValue);
    },
    hostMounted: () => hosts > 0,
    mountHost() {
      hosts += 1;
      return () => {
        hosts -= 1;
      };
    },
  };
}
