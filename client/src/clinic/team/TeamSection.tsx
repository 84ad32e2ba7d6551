// "Equipe": the clinic's members; admins change the others' roles and remove them.
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { roleLabels, type Role } from '../../session/memberships';
import { initials } from '../../shell/initials';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm } from '../../ui/dialogs';
import { teamData, type MemberRow } from './teamData';
import { lastAdminMessage, leavesNoAdmin } from './teamRules';

const roles: Role[] = ['admin', 'veterinario', 'auxiliar'];

interface Props {
  clinicId: string;
  userId: string;
  isAdmin: boolean;
  members: MemberRow[];
  onChanged: () => void;
}

export function TeamSection({ clinicId, userId, isAdmin, members, onChanged }: Props) {
  const [error, setError] = useState<string | null>(null);

  const run = async (work: () => Promise<void>) => {
    setError(null);
    try {
      await work();
      onChanged();
    } catch (failure) {
      setError(errorText(failure));
    }
  };

  const changeRole = (member: MemberRow, role: Role) => {
    if (leavesNoAdmin(members, member.user_id, role)) return setError(t(lastAdminMessage));
    void run(() => teamData.changeRole(clinicId, member.user_id, role));
  };

  const remove = async (member: MemberRow, name: string) => {
    if (!(await askConfirm(t('Tirar {name} da clínica? A pessoa perde o acesso aos pacientes daqui.', { name })))) return;
    void run(() => teamData.removeMember(clinicId, member.user_id));
  };

  return (
    <Card title="Equipe">
      {error ? <Alert tone="error">{error}</Alert> : null}
      <ul className="team-list">
        {members.map((member) => {
          const name = member.profiles?.full_name?.trim() || t('Sem nome');
          const own = member.user_id === userId;
          return (
            <li key={member.user_id} className="team-row">
              <span className="team-initial" aria-hidden="true">
                {initials(name)}
              </span>
              <span className="team-who">
                <strong>
                  {name}
                  {own ? ` ${t('(você)')}` : ''}
                </strong>
                <br />
                <span className="team-registration">{member.profiles?.crmv?.trim() || t('Registro profissional não informado')}</span>
              </span>
              {isAdmin && !own ? (
                <>
                  <select aria-label={t('Papel de {name}', { name })} value={member.role} onChange={(event) => changeRole(member, event.target.value as Role)}>
                    {roles.map((role) => (
                      <option key={role} value={role}>
                        {t(roleLabels[role])}
                      </option>
                    ))}
                  </select>
                  <Button variant="danger" onClick={() => void remove(member, name)}>
                    {t('Tirar {name} da clínica', { name })}
                  </Button>
                </>
              ) : (
                <Badge>{t(roleLabels[member.role] ?? member.role)}</Badge>
              )}
            </li>
          );
        })}
      </ul>
    </Card>
  );
}
