// "Convidar para a clínica": an invite by e-mail, and the invites still waiting.
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { hostedBaseUrl } from '../../platform/setting';
import { roleLabels, type Role } from '../../session/memberships';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { formatDate } from '../../ui/format';
import { useRows } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { teamData } from './teamData';
import { inviteProblem, normalisedEmail } from './teamRules';

const roles: Role[] = ['admin', 'veterinario', 'auxiliar'];

export function InviteSection({ clinicId, ownEmail, teamSize }: { clinicId: string; ownEmail: string; teamSize: number }) {
  const [email, setEmail] = useState('');
  const [role, setRole] = useState<Role>('veterinario');
  const [sent, setSent] = useState<string | null>(null);
  const [cancelError, setCancelError] = useState<string | null>(null);
  const pending = useRows(() => teamData.pendingInvites(clinicId), [clinicId]);

  const submit = useSubmit(
    async () => {
      setSent(null);
      const address = normalisedEmail(email);
      await teamData.invite(clinicId, address, role);
      setSent(address);
      setEmail('');
      pending.reload();
    },
    {
      check: () => {
        const problem = inviteProblem(normalisedEmail(email), ownEmail);
        return problem ? t(problem) : null;
      },
    },
  );

  const cancel = async (id: string) => {
    setCancelError(null);
    try {
      await teamData.cancelInvite(clinicId, id);
      pending.reload();
    } catch (failure) {
      setCancelError(errorText(failure));
    }
  };

  return (
    <Card title="Convidar para a clínica" actions={<span className="account-note">{t('{n} na equipe', { n: teamSize })}</span>}>
      <form className="invite-form" onSubmit={(event) => void submit.onSubmit(event)} data-enter="submit" noValidate>
        <Field label="E-mail da pessoa" help={null}>
          <input type="email" value={email} placeholder="colega@exemplo.com.br" onChange={(event) => setEmail(event.target.value)} />
        </Field>
        <Field label="Papel" help={null}>
          <select value={role} onChange={(event) => setRole(event.target.value as Role)}>
            {roles.map((item) => (
              <option key={item} value={item}>
                {t(roleLabels[item])}
              </option>
            ))}
          </select>
        </Field>
        {submit.errorAlert}
        <Button type="submit" variant="primary" busy={submit.busy}>
          {t('Convidar')}
        </Button>
      </form>
      {sent ? (
        <Alert tone="ok">
          {t('Convite registrado. Mande para')} <strong>{sent}</strong> {t('o endereço')} <strong>{hostedBaseUrl()}</strong>{' '}
          {t('e peça para criar a conta com esse mesmo e-mail. Depois de confirmar o e-mail, a pessoa entra direto nesta clínica.')}
        </Alert>
      ) : null}
      {cancelError ? <Alert tone="error">{cancelError}</Alert> : null}
      {pending.error ? <Alert tone="error">{pending.error}</Alert> : null}
      {pending.data && pending.data.length === 0 ? <p>{t('Nenhum convite pendente.')}</p> : null}
      <ul className="invite-list">
        {(pending.data ?? []).map((invite) => (
          <li key={invite.id} className="team-row">
            <span className="team-who">
              <strong>{invite.email}</strong> · {t(roleLabels[invite.role] ?? invite.role)} · {t('convidado em {d}', { d: formatDate(invite.created_at) })} ·{' '}
              {t('aguardando')}
            </span>
            <Button aria-label={t('Cancelar convite de {email}', { email: invite.email })} onClick={() => void cancel(invite.id)}>
              {t('Cancelar')}
            </Button>
          </li>
        ))}
      </ul>
    </Card>
  );
}
