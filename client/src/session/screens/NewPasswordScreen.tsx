// After a recovery link: the person chooses a new password.
import { useState } from 'react';
import { backend } from '../../backend/client';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { useSession } from '../SessionProvider';
import { AuthLayout } from './AuthLayout';
import { minimumPasswordLength } from './signInRules';

export function NewPasswordScreen() {
  const { session, finishRecovery } = useSession();
  const [password, setPassword] = useState('');

  const saving = useSubmit(
    async () => {
      const answer = await backend().auth.updateUser({ password });
      if (answer.error) throw answer.error;
      finishRecovery();
    },
    { check: () => (password.length < minimumPasswordLength ? t('A senha precisa ter pelo menos 8 caracteres.') : null) },
  );

  return (
    <AuthLayout title="Nova senha">
      <p className="auth-email">{session?.user.email}</p>
      <form onSubmit={saving.onSubmit} data-enter="submit" noValidate>
        <Field label="Nova senha" hint="Pelo menos 8 caracteres, com letra minúscula, letra MAIÚSCULA e número.">
          <input type="password" autoComplete="new-password" value={password} onChange={(event) => setPassword(event.target.value)} />
        </Field>
        {saving.errorAlert}
        <Button type="submit" variant="primary" busy={saving.busy}>
          {t('Salvar nova senha')}
        </Button>
      </form>
    </AuthLayout>
  );
}
