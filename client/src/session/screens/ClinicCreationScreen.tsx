// Signed in without any clinic: the person names themselves and their clinic.
import { useState } from 'react';
import { rpc } from '../../backend/rpc';
import { translate as t } from '../../i18n';
import { writeLocal } from '../../platform/storage';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { clinicStorageKey, useSession } from '../SessionProvider';
import { AuthLayout } from './AuthLayout';

export function ClinicCreationScreen() {
  const { session, fullName, platformAdmin, reload, signOut } = useSession();
  const [name, setName] = useState(fullName ?? '');
  const [crmv, setCrmv] = useState('');
  const [clinicName, setClinicName] = useState('');

  const creation = useSubmit(
    async () => {
      const answer = await rpc('create_clinic', {
        p_clinic_name: clinicName.trim(),
        p_full_name: name.trim(),
        p_crmv: crmv.trim() || null,
      });
      if (answer.error) throw answer.error;
      if (typeof answer.data === 'string') writeLocal(clinicStorageKey, answer.data);
      await reload();
    },
    { check: () => (!name.trim() || !clinicName.trim() ? t('Preencha o seu nome e o nome da clínica.') : null) },
  );

  return (
    <AuthLayout title="Sua clínica">
      <p className="auth-email">{t('Entrou como {email}', { email: session?.user.email ?? '' })}</p>
      {platformAdmin ? (
        <Alert tone="info">
          {t('Você é administrador do Pradelo.')} <a href="#/painel">{t('Abrir o painel')}</a>
        </Alert>
      ) : null}
      <form onSubmit={creation.onSubmit} noValidate>
        <Field label="Seu nome">
          <input autoComplete="name" value={name} onChange={(event) => setName(event.target.value)} />
        </Field>
        <Field label="Registro profissional (CRMV, CRF...)" hint="Opcional. Aparece nas prescrições.">
          <input placeholder="CRMV-SP 00000" value={crmv} onChange={(event) => setCrmv(event.target.value)} />
        </Field>
        <Field label="Nome da clínica ou consultório">
          <input autoComplete="organization" value={clinicName} onChange={(event) => setClinicName(event.target.value)} />
        </Field>
        {creation.errorAlert}
        <Button type="submit" variant="primary" busy={creation.busy}>
          {t('Começar')}
        </Button>
      </form>
      <p className="auth-links">
        <button type="button" onClick={() => void signOut()}>
          {t('Sair')}
        </button>
      </p>
    </AuthLayout>
  );
}
