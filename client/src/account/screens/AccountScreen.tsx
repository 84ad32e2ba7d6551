// "Minha conta": the user's data, specialties, text size, two-step confirmation and deletion.
import { translate as t } from '../../i18n';
import { isAppShell } from '../../platform/setting';
import type { ScreenProps } from '../../routing/routes';
import { useSession } from '../../session/SessionProvider';
import { Card } from '../../ui/Card';
import { PageHeader } from '../../ui/PageHeader';
import { DeleteAccountCard } from '../components/DeleteAccountCard';
import { SpecialtiesCard } from '../components/SpecialtiesCard';
import { TextSizeCard } from '../components/TextSizeCard';
import { TwoStepCard } from '../components/TwoStepCard';
import './account.css';

export default function AccountScreen(_props: ScreenProps) {
  const { session, fullName, memberships, platformAdmin } = useSession();
  const userId = session?.user.id ?? '';
  return (
    <div className="account-page">
      <PageHeader title="Minha conta" />
      <Card title="Seus dados">
        <p>
          <strong>{fullName || '—'}</strong>
        </p>
        <p>{session?.user.email}</p>
        <p>{t('Clínicas: {c}', { c: memberships.map((membership) => membership.clinicName).join(', ') })}</p>
      </Card>
      <SpecialtiesCard userId={userId} />
      <TextSizeCard />
      {!isAppShell() && !platformAdmin ? <TwoStepCard /> : null}
      <DeleteAccountCard />
    </div>
  );
}
