// "Clínica": the clinic's sections; the team parts are their own components so other sections
// (the clinic's data and documents) sit beside them.
import { translate as t } from '../../i18n';
import type { ScreenProps } from '../../routing/routes';
import { useClinic, useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { PageHeader } from '../../ui/PageHeader';
import { useRows } from '../../ui/hooks/useRows';
import { InviteSection } from '../team/InviteSection';
import { MyDataSection } from '../team/MyDataSection';
import { TeamSection } from '../team/TeamSection';
import { teamData } from '../team/teamData';
import '../../account/screens/account.css';

export default function ClinicScreen(_props: ScreenProps) {
  const clinic = useClinic();
  const { session, reload } = useSession();
  const userId = session?.user.id ?? '';
  const isAdmin = clinic.role === 'admin';
  const members = useRows(() => teamData.members(clinic.clinicId), [clinic.clinicId]);
  return (
    <div className="account-page">
      <PageHeader
        title="Clínica"
        subtitle={isAdmin ? t('Você é administrador desta clínica.') : t('Só administradores alteram estes dados.')}
      />
      <MyDataSection userId={userId} onSaved={() => void reload()} />
      {members.error ? <Alert tone="error">{members.error}</Alert> : null}
      <TeamSection clinicId={clinic.clinicId} userId={userId} isAdmin={isAdmin} members={members.data ?? []} onChanged={members.reload} />
      {isAdmin ? <InviteSection clinicId={clinic.clinicId} ownEmail={session?.user.email ?? ''} teamSize={(members.data ?? []).length} /> : null}
    </div>
  );
}
