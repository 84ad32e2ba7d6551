// "Dados": the clinic's name, document, phone and e-mail that head every printout, and the time
// zone of its "today"; admins edit.
import { useEffect, useMemo, useState } from 'react';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { useAnswer } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { activeProfileNames, clinicChanges, clinicData, requirementStandards, saveClinicData, timeZoneChoices } from '../clinicData';

export function ClinicDataSection({ clinicId }: { clinicId: string }) {
  const { clinic } = useSession();
  const isAdmin = clinic?.role === 'admin';
  const loaded = useAnswer(() => clinicData(clinicId), [clinicId]);
  const profileNames = useAnswer(() => activeProfileNames(), []);
  const [form, setForm] = useState({ name: '', document: '', phone: '', email: '', timeZone: '', requirementStandard: '' });
  const [saved, setSaved] = useState(false);
  // The fields open only once they hold the stored values: typed before that, they would be overwritten.
  const [filled, setFilled] = useState(false);
  useEffect(() => {
    const row = loaded.data;
    if (!row) return;
    setFilled(true);
    setForm({ name: row.name ?? '', document: row.document ?? '', phone: row.phone ?? '', email: row.email ?? '', timeZone: row.time_zone ?? '', requirementStandard: row.requirement_standard ?? '' });
  }, [loaded.data]);
  const submit = useSubmit(
    async () => {
      setSaved(false);
      const changes = clinicChanges(form);
      await saveClinicData(clinicId, changes);
      setForm({ name: changes.name, document: changes.document ?? '', phone: changes.phone ?? '', email: changes.email ?? '', timeZone: changes.time_zone ?? '', requirementStandard: changes.requirement_standard ?? form.requirementStandard });
      setSaved(true);
    },
    { check: () => (form.name.trim() ? null : t('Informe o nome da clínica.')) },
  );
  const standards = useMemo(() => requirementStandards(profileNames.data ?? [], loaded.data?.requirement_standard ?? null), [profileNames.data, loaded.data?.requirement_standard]);
  const zones = useMemo(() => timeZoneChoices(loaded.data?.time_zone ?? null), [loaded.data?.time_zone]);
  const set = (changes: Partial<typeof form>) => {
    setSaved(false);
    setForm((current) => ({ ...current, ...changes }));
  };

  return (
    <Card title="Dados">
      {loaded.error ? <Alert tone="error">{loaded.error}</Alert> : null}
      <form onSubmit={submit.onSubmit}>
        <fieldset className="pd-clinic-data" disabled={!isAdmin || !loaded.data || !filled}>
          <Field label="Nome" help={null}><input value={form.name} maxLength={160} onChange={(event) => set({ name: event.target.value })} /></Field>
          <Field label="CNPJ ou CPF" help={null}><input value={form.document} maxLength={40} onChange={(event) => set({ document: event.target.value })} /></Field>
          <Field label="Telefone" help={null}><input type="tel" value={form.phone} maxLength={40} onChange={(event) => set({ phone: event.target.value })} /></Field>
          <Field label="E-mail" help={null}><input type="email" value={form.email} maxLength={160} onChange={(event) => set({ email: event.target.value })} /></Field>
          <Field label="Fuso horário" help={null} hint={t('O "hoje" dos retornos e da agenda da clínica.')}>
            <select value={form.timeZone} onChange={(event) => set({ timeZone: event.target.value })}>
              <option value="">{t('Padrão (horário de Brasília)')}</option>
              {zones.map((zone) => <option key={zone} value={zone}>{zone.replace(/_/g, ' ')}</option>)}
            </select>
          </Field>
          <Field label="Tabela de exigências padrão" help={null} hint={t('A tabela de exigências dos cardápios novos; no cardápio dá para escolher outra.')}>
            <select value={form.requirementStandard} onChange={(event) => set({ requirementStandard: event.target.value })}>
              {standards.map((standard) => <option key={standard} value={standard}>{standard}</option>)}
            </select>
          </Field>
          <Button type="submit" variant="primary" busy={submit.busy}>{t('Salvar')}</Button>
        </fieldset>
      </form>
      {submit.errorAlert}
      {saved ? <Alert tone="ok">{t('Dados da clínica salvos.')}</Alert> : null}
    </Card>
  );
}
