// The clinic page: the clinic's data and printouts, the people, and the clinic's texts, in the
// page's order. Each part is its own component.
import { translate as t } from '../../i18n';
import type { ScreenProps } from '../../routing/routes';
import { useClinic, useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { PageHeader } from '../../ui/PageHeader';
import { useRows } from '../../ui/hooks/useRows';
import { TemplateSection } from '../../documents/components/TemplateSection';
import { MenuTemplatesSection } from '../../menus/components/MenuTemplatesSection';
import { ClinicDataSection } from '../components/ClinicDataSection';
import { LogoSection } from '../components/LogoSection';
import { SignatureSection } from '../components/SignatureSection';
import { InviteSection } from '../team/InviteSection';
import { MyDataSection } from '../team/MyDataSection';
import { TeamSection } from '../team/TeamSection';
import { teamData } from '../team/teamData';
import '../../account/screens/account.css';
import '../../documents/documents.css';

export default function ClinicScreen(_props: ScreenProps) {
  const clinic = useClinic();
  const { session, reload } = useSession();
  const userId = session?.user.id ?? '';
  const isAdmin = clinic.role === 'admin';
  const members = useRows(() => teamData.members(clinic.clinicId), [clinic.clinicId]);
  return (
    <div className="account-page pd-clinic-page">
      <PageHeader
        title="Clínica"
        subtitle={isAdmin ? t('Você é administrador desta clínica.') : t('Só administradores alteram estes dados.')}
      />
      <ClinicDataSection clinicId={clinic.clinicId} />
      <LogoSection clinicId={clinic.clinicId} />
      <MyDataSection userId={userId} onSaved={() => void reload()} />
      <SignatureSection userId={userId} />
      {members.error ? <Alert tone="error">{members.error}</Alert> : null}
      <TeamSection clinicId={clinic.clinicId} userId={userId} isAdmin={isAdmin} members={members.data ?? []} onChanged={members.reload} />
      <MenuTemplatesSection clinicId={clinic.clinicId} />
      <TemplateSection clinicId={clinic.clinicId} kind="orientacao" />
      <TemplateSection clinicId={clinic.clinicId} kind="anamnese" />
      <TemplateSection clinicId={clinic.clinicId} kind="documento" />
      {isAdmin ? <InviteSection clinicId={clinic.clinicId} ownEmail={session?.user.email ?? ''} teamSize={(members.data ?? []).length} /> : null}
    </div>
  );
}
