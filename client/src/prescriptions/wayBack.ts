// Where the editor goes back to when another screen opened it: a prescription made from a menu's
// gaps or protocol returns to that menu, one made from a feeding plan to the plan. The place
// travels in the route's query (`?voltar=cardapio:<id>` / `?voltar=plano:<id>`), so a reload
// keeps it; anything else there is ignored.
import { markForTranslation as m } from '../i18n';

export type WayBack = { kind: 'cardapio'; menuId: string } | { kind: 'plano'; planId: string };

const idPattern = /^[0-9A-Za-z-]{1,64}$/;

/** The editor's route for a prescription, with the place to return to. */
export function prescriptionPath(patientId: string, rxId: string, back?: WayBack): string {
  const path = `/pacientes/${patientId}/prescricoes/${rxId}`;
  if (!back) return path;
  return `${path}?voltar=${back.kind === 'cardapio' ? `cardapio:${back.menuId}` : `plano:${back.planId}`}`;
}

export interface BackLink {
  to: string;
  label: string;
}

/** The back link the query names, or the patient page. */
export function backLinkOf(query: string, patientId: string): BackLink {
  const [kind, id] = (new URLSearchParams(query).get('voltar') ?? '').split(':');
  if (id && idPattern.test(id)) {
    if (kind === 'cardapio') return { to: `/pacientes/${patientId}/cardapios/${id}`, label: m('Voltar ao cardápio') };
    if (kind === 'plano') return { to: `/pacientes/${patientId}/planos/${id}`, label: m('Voltar ao plano') };
  }
  return { to: `/pacientes/${patientId}`, label: m('Voltar ao paciente') };
}

/** The query part of the current route. */
export const routeQuery = () => (typeof window === 'undefined' ? '' : (window.location.hash.split('?')[1] ?? ''));
