// "Meus dados": the name, registration and phone printed under the user's signature.
import { useEffect, useState } from 'react';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { teamData } from './teamData';

const orNull = (text: string) => (text.trim() ? text.trim() : null);

export function MyDataSection({ userId, onSaved }: { userId: string; onSaved: () => void }) {
  const [values, setValues] = useState({ fullName: '', crmv: '', phone: '' });
  const [saved, setSaved] = useState(false);

  useEffect(() => {
    let current = true;
    teamData.myData(userId).then(
      (data) => current && setValues({ fullName: data.full_name ?? '', crmv: data.crmv ?? '', phone: data.phone ?? '' }),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [userId]);

  const submit = useSubmit(
    async () => {
      setSaved(false);
      await teamData.saveMyData(userId, { full_name: values.fullName.trim(), crmv: orNull(values.crmv), phone: orNull(values.phone) });
      setSaved(true);
      onSaved();
    },
    { check: () => (values.fullName.trim() ? null : t('Informe o seu nome.')) },
  );

  return (
    <Card title="Meus dados" actions={<span className="account-note">{t('Aparecem na assinatura das impressões')}</span>}>
      <form onSubmit={(event) => void submit.onSubmit(event)} data-enter="submit">
        <Field label="Seu nome" help={null}>
          <input value={values.fullName} onChange={(event) => setValues({ ...values, fullName: event.target.value })} />
        </Field>
        <Field label="Registro profissional (CRMV, CRF...)" help={null}>
          <input value={values.crmv} onChange={(event) => setValues({ ...values, crmv: event.target.value })} />
        </Field>
        <Field label="Telefone" help={null}>
          <input type="tel" value={values.phone} onChange={(event) => setValues({ ...values, phone: event.target.value })} />
        </Field>
        {submit.errorAlert}
        {saved ? <Alert tone="ok">{t('Seus dados foram salvos.')}</Alert> : null}
        <Button type="submit" variant="primary" busy={submit.busy}>
          {t('Salvar meus dados')}
        </Button>
      </form>
    </Card>
  );
}
