// "Dados": the clinic's name, document, phone and e-mail that head every printout; admins edit.
import { useEffect, useState } from 'react';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { useAnswer } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { clinicChanges, clinicData, saveClinicData } from '../clinicData';

export function ClinicDataSection({ clinicId }: { clinicId: string }) {
  const { clinic } = useSession();
  const isAdmin = clinic?.role === 'admin';
  const loaded = useAnswer(() => clinicData(clinicId), [clinicId]);
  const [form, setForm] = useState({ name: '', document: '', phone: '', email: '' });
  const [saved, setSaved] = useState(false);
  useEffect(() => {
    const row = loaded.data;
    if (row) setForm({ name: row.name ?? '', document: row.document ?? '', phone: row.phone ?? '', email: row.email ?? '' });
  }, [loaded.data]);
  const submit = useSubmit(
    async () => {
      setSaved(false);
      const changes = clinicChanges(form);
      await saveClinicData(clinicId, changes);
      setForm({ name: changes.name, document: changes.document ?? '', phone: changes.phone ?? '', email: changes.email ?? '' });
      setSaved(true);
    },
    { check: () => (form.name.trim() ? null : t('Informe o nome da clínica.')) },
  );
  const set = (changes: Partial<typeof form>) => {
    setSaved(false);
    setForm((current) => ({ ...current, ...changes }));
  };

  return (
    <Card title="Dados">
      {loaded.error ? <Alert tone="error">{loaded.error}</Alert> : null}
      <form onSubmit={submit.onSubmit}>
        <fieldset className="pd-clinic-data" disabled={!isAdmin || !loaded.data}>
          <Field label="Nome" help={null}><input value={form.name} maxLength={160} onChange={(event) => set({ name: event.target.value })} /></Field>
          <Field label="CNPJ ou CPF" help={null}><input value={form.document} maxLength={40} onChange={(event) => set({ document: event.target.value })} /></Field>
          <Field label="Telefone" help={null}><input type="tel" value={form.phone} maxLength={40} onChange={(event) => set({ phone: event.target.value })} /></Field>
          <Field label="E-mail" help={null}><input type="email" value={form.email} maxLength={160} onChange={(event) => set({ email: event.target.value })} /></Field>
          <Button type="submit" variant="primary" busy={submit.busy}>{t('Salvar')}</Button>
        </fieldset>
      </form>
      {submit.errorAlert}
      {saved ? <Alert tone="ok">{t('Dados da clínica salvos.')}</Alert> : null}
    </Card>
  );
}
