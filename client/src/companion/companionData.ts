// The owner's page talks to the server through the link's token only: no session, no clinic.
import { rpc } from '../backend/rpc';

/** What the server answers for a link (the fields this page reads). */
export interface LinkView {
  status: string;
  pet_name?: string;
  species?: string;
  clinic_name?: string | null;
  clinic_phone?: string | null;
  kind?: string;
  title?: string | null;
  created_at?: string;
  expires_at?: string;
  plan?: unknown;
  html?: string;
  newer?: boolean;
  preview?: boolean;
}

export type LinkState = 'ok' | 'nao_encontrado' | 'expirado' | 'desativado';

/** Any status the page does not know means the clinic turned the link off. */
export function linkState(view: LinkView): LinkState {
  if (view.status === 'ok' || view.status === 'nao_encontrado' || view.status === 'expirado') return view.status;
  return 'desativado';
}

export async function openLink(token: string): Promise<LinkView> {
  const { data, error } = await rpc('tutor_link_view', { p_token: token });
  if (error) throw error;
  if (!data || typeof data !== 'object' || typeof (data as LinkView).status !== 'string') throw new Error('Resposta vazia do servidor.');
  return data as LinkView;
}
