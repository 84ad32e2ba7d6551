// The desktop program's bridge, present only when the client runs inside it.

export interface ChannelHandle {
  __channel: number;
}

interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  channel(onEvent: (event: unknown) => void): ChannelHandle;
}

declare global {
  interface Window {
    __PRADELO__?: HostBridge;
  }
}

function hostBridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__PRADELO__;
}

export function isDesktopHost(): boolean {
  return hostBridge() !== undefined;
}

/** Runs a host command; rejects with the host's error text (a plain string). */
export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = hostBridge();
  if (!bridge) return Promise.reject('Disponível só no programa para computador.');
  return bridge.invoke(command, args) as Promise<T>;
}

export function channel<T>(onEvent: (event: T) => void): ChannelHandle {
  const bridge = hostBridge();
  if (!bridge) throw new Error('Disponível só no programa para computador.');
  return bridge.channel((event) => onEvent(event as T));
}

/** The error text of a failed host call, whatever shape it arrived in. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
