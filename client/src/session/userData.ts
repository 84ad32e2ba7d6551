// Everything the session loads about a signed-in user, in the order the server expects:
// invites first (they may add memberships), then profile, memberships and operator status.
import type { SupabaseClient } from '@supabase/supabase-js';
import { rpc } from '../backend/rpc';
import { buildMemberships, type Membership, type MembershipRow } from './memberships';

export type OperatorStatus = 'ok' | 'needs_mfa' | 'none';

export interface UserData {
  fullName: string | null;
  memberships: Membership[];
  operatorStatus: OperatorStatus;
  foodEditor: boolean;
}

async function operatorStatus(client: SupabaseClient): Promise<OperatorStatus> {
  const status = await rpc('platform_admin_status', {}, client);
  if (!status.error) {
    if (status.data === 'ok') return 'ok';
    if (status.data === 'needs_mfa') return 'needs_mfa';
    return 'none';
  }
  const fallback = await rpc('is_platform_admin', {}, client);
  return !fallback.error && fallback.data === true ? 'ok' : 'none';
}

export async function loadUserData(client: SupabaseClient, userId: string): Promise<UserData> {
  await rpc('accept_invites', {}, client);
  const [profile, members, operator] = await Promise.all([
    client.from('profiles').select('full_name').eq('user_id', userId).maybeSingle(),
    client.from('clinic_members').select('clinic_id, role, clinics(name)').eq('user_id', userId),
    operatorStatus(client),
  ]);
  if (members.error) throw members.error;
  const editor = await rpc('am_food_editor', {}, client);
  const profileRow = profile.data as { full_name: string | null } | null;
  return {
    fullName: profileRow?.full_name?.trim() || null,
    memberships: buildMemberships((members.data ?? []) as unknown as MembershipRow[]),
    operatorStatus: operator,
    foodEditor: !editor.error && editor.data === true,
  };
}
