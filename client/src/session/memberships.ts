// The clinics a user belongs to, and which one is selected.
import { translate } from '../i18n';

export type Role = 'admin' | 'veterinario' | 'auxiliar';

export interface Membership {
  clinicId: string;
  role: Role;
  clinicName: string;
}

export interface MembershipRow {
  clinic_id: string;
  role: string;
  clinics: { name: string | null } | null;
}

const roles: readonly Role[] = ['admin', 'veterinario', 'auxiliar'];

export const roleLabels: Record<Role, string> = {
  admin: 'Administrador',
  veterinario: 'Veterinário ou zootecnista',
  auxiliar: 'Auxiliar (só leitura)',
};

const collator = new Intl.Collator('pt-BR');

/** Memberships sorted by clinic name as Brazilians sort; an unknown role reads as read-only. */
export function buildMemberships(rows: readonly MembershipRow[]): Membership[] {
  return rows
    .map((row) => ({
      clinicId: row.clinic_id,
      role: roles.includes(row.role as Role) ? (row.role as Role) : 'auxiliar',
      clinicName: row.clinics?.name?.trim() || translate('Clínica'),
    }))
    .sort((a, b) => collator.compare(a.clinicName, b.clinicName));
}

/** The stored clinic while it is still a membership, else the first one, else none. */
export function chooseClinic(memberships: readonly Membership[], storedId: string | null): Membership | null {
  return memberships.find((item) => item.clinicId === storedId) ?? memberships[0] ?? null;
}

export function canEdit(membership: Membership | null): boolean {
  return membership !== null && membership.role !== 'auxiliar';
}
