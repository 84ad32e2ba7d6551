// The replay as the page runs it: the page's session, the server's address and the public key.
import { backend, backendAddress } from '../backend/client';
import { publicKey } from '../settings';
import { replayQueue, type ReplayContext } from './replay';

export function pageReplayContext(): ReplayContext {
  return {
    network: (input, init) => fetch(input, init),
    session: async () => {
      const { data } = await backend().auth.getSession();
      const session = data.session;
      return session ? { user: session.user.id, token: session.access_token } : null;
    },
    address: backendAddress(),
    publicKey,
  };
}

/** The "Enviar agora" button: sends the queue now (joins a run already going). */
export function sendQueueNow(): Promise<void> {
  return replayQueue(pageReplayContext());
}
