// The team forms' own checks, before anything is sent (the server checks them again).
import type { Role } from '../../session/memberships';

export const lastAdminMessage = 'A clínica precisa de pelo menos um administrador.';

/** Trimmed and lower-cased, as invites are stored. */
export const normalisedEmail = (text: string) => text.trim().toLowerCase();

export function inviteProblem(email: string, ownEmail: string): string | null {
  if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email)) return 'Informe um e-mail válido.';
  if (email === normalisedEmail(ownEmail)) return 'Esse é o seu próprio e-mail.';
  return null;
}

/** Whether changing this member's role would leave the clinic without an admin. */
export function leavesNoAdmin(members: readonly { user_id: string; role: Role }[], userId: string, role: Role): boolean {
  if (role === 'admin') return false;
  return !members.some((member) => member.user_id !== userId && member.role === 'admin');
}
