// The clinic team's calls to the backend: members, roles, invites and the user's own data.
import { backend } from '../../backend/client';
import type { BackendAnswer } from '../../ui/hooks/useRows';
import type { Role } from '../../session/memberships';

export interface MemberRow {
  user_id: string;
  role: Role;
  profiles: { full_name: string | null; crmv: string | null } | null;
}

export interface InviteRow {
  id: string;
  email: string;
  role: Role;
  created_at: string;
}

export interface MyData {
  full_name: string | null;
  crmv: string | null;
  phone: string | null;
}

export const teamData = {
  members(clinicId: string): PromiseLike<BackendAnswer<MemberRow[]>> {
    return backend().from('clinic_members').select('user_id, role, profiles(full_name, crmv)').eq('clinic_id', clinicId).order('created_at') as PromiseLike<
      BackendAnswer<MemberRow[]>
    >;
  },

  pendingInvites(clinicId: string): PromiseLike<BackendAnswer<InviteRow[]>> {
    return backend()
      .from('clinic_invites')
      .select('id, email, role, created_at')
      .eq('clinic_id', clinicId)
      .is('accepted_at', null)
      .order('created_at') as PromiseLike<BackendAnswer<InviteRow[]>>;
  },

  async changeRole(clinicId: string, userId: string, role: Role): Promise<void> {
    const { data, error } = await backend().from('clinic_members').update({ role }).eq('clinic_id', clinicId).eq('user_id', userId).select('user_id');
    if (error) throw error;
    if (!data?.length) throw new Error('row-level security');
  },

  async removeMember(clinicId: string, userId: string): Promise<void> {
    const { data, error } = await backend().from('clinic_members').delete().eq('clinic_id', clinicId).eq('user_id', userId).select('user_id');
    if (error) throw error;
    if (!data?.length) throw new Error('row-level security');
  },

  async invite(clinicId: string, email: string, role: Role): Promise<void> {
    const { error } = await backend().from('clinic_invites').insert({ clinic_id: clinicId, email, role });
    if (!error) return;
    if ((error as { code?: string }).code === '23505') throw new Error('Este e-mail já foi convidado.');
    throw error;
  },

  async cancelInvite(clinicId: string, id: string): Promise<void> {
    const { error } = await backend().from('clinic_invites').delete().eq('clinic_id', clinicId).eq('id', id);
    if (error) throw error;
  },

  async myData(userId: string): Promise<MyData> {
    const { data, error } = await backend().from('profiles').select('full_name, crmv, phone').eq('user_id', userId).maybeSingle<MyData>();
    if (error) throw error;
    return data ?? { full_name: null, crmv: null, phone: null };
  },

  async saveMyData(userId: string, values: MyData): Promise<void> {
    const { error } = await backend().from('profiles').update(values).eq('user_id', userId);
    if (error) throw error;
  },
};
