// After a recovery link: the person chooses a new password.
import { useState, type FormEvent } from 'react';
import { backend } from '../../backend/client';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { useSession } from '../SessionProvider';
import { AuthLayout } from './AuthLayout';
import { minimumPasswordLength } from './signInRules';

export function NewPasswordScreen() {
  const { session, finishRecovery } = useSession();
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (password.length < minimumPasswordLength) {
      setError(t('A senha precisa ter pelo menos 8 caracteres.'));
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const answer = await backend().auth.updateUser({ password });
      if (answer.error) setError(errorText(answer.error));
      else finishRecovery();
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <AuthLayout title="Nova senha">
      <p className="auth-email">{session?.user.email}</p>
      <form onSubmit={submit} data-enter="submit" noValidate>
        <Field label="Nova senha" hint="Pelo menos 8 caracteres, com letra minúscula, letra MAIÚSCULA e número.">
          <input type="password" autoComplete="new-password" value={password} onChange={(event) => setPassword(event.target.value)} />
        </Field>
        {error ? <Alert tone="error">{error}</Alert> : null}
        <Button type="submit" variant="primary" busy={busy}>
          {t('Salvar nova senha')}
        </Button>
      </form>
    </AuthLayout>
  );
}
