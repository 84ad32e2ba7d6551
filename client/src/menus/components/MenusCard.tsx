// The patient page's "Cardápios": a new blank menu (its target from the patient's situation), a
// menu from a template of the clinic or of Pradelo, and the patient's menus, newest first.
import { useState } from 'react';
import { maintenanceEnergy } from '../../engine';
import { errorText } from '../../errors/errorText';
import { language, translate as t } from '../../i18n';
import type { PatientCardProps } from '../../patients/cardRegistry';
import { patientSnapshot } from '../../records/patientSnapshot';
import { navigate } from '../../routing/router';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatDate } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { chooseProfile, profileStage } from '../menuEditor';
import { copyMenu, createBlankMenu, patientMenus, requirementChoices, templateOptions, type BlankMenuFields, type TemplateOption } from '../menusData';

export function MenusCard({ patient, weights }: PatientCardProps) {
  const engine = useEngine();
  const menus = useAnswer(() => patientMenus(patient.clinic_id, patient.id), [patient.clinic_id, patient.id]);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const templates = useAnswer(() => templateOptions(patient.clinic_id), [patient.clinic_id]);
  const [chosen, setChosen] = useState('');

  // The blank menu's starting values: the target from the situation, the profile of the stage.
  const startFields = async (): Promise<Partial<BlankMenuFields>> => {
    const snapshot = patientSnapshot(patient, weights);
    const energy = snapshot ? engine.calculate(() => maintenanceEnergy({ patient: snapshot }), patient.id)?.result ?? null : null;
    const choices = await requirementChoices(patient.clinic_id, patient.species);
    const profile = choices.data ? chooseProfile(choices.data.profiles, profileStage(patient), null, choices.data.standard).id : null;
    return {
      requirement_profile_id: profile,
      ...(energy
        ? { target_kcal: Math.round(energy.maintenanceKcal), energy_factor: energy.energyFactor ?? energy.factor, weight_used_kg: energy.weightUsedKg, weight_basis: energy.weightBasis }
        : {}),
    };
  };

  const run = async (make: (fields: Partial<BlankMenuFields>) => Promise<{ data: string | null; error: unknown }>) => {
    setBusy(true);
    setFailure(null);
    const created = await make(await startFields());
    setBusy(false);
    if (created.error || !created.data) return setFailure(errorText(created.error));
    navigate(`/pacientes/${patient.id}/cardapios/${created.data}`);
  };

  const create = () => run((fields) => createBlankMenu(patient.clinic_id, patient.id, t('Cardápio {n}', { n: (menus.data?.length ?? 0) + 1 }), fields));
  const fromTemplate = (id: string) =>
    run(async (fields) => {
      const copy = await copyMenu(id, 'modelo', patient.id, null, fields);
      return { data: copy.data?.id ?? null, error: copy.error };
    });

  const own = (templates.data ?? []).filter((option) => option.clinic_id === patient.clinic_id);
  const shared = (templates.data ?? []).filter((option) => option.clinic_id !== patient.clinic_id);
  const picked = (templates.data ?? []).find((option) => option.id === chosen) ?? null;
  const label = (option: TemplateOption) => {
    const name = language() === 'es' && option.name_es ? option.name_es : option.name;
    return option.foods.length === 1 ? t('{nome} (1 alimento)', { nome: name }) : t('{nome} ({n} alimentos)', { nome: name, n: option.foods.length });
  };

  return (
    <Card title="Cardápios">
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {menus.error ? <Alert tone="error">{menus.error}</Alert> : null}
      <Button variant="primary" busy={busy} disabled={!engine.ready && !engine.loadError} onClick={() => void create()}>
        {t('Novo cardápio')}
      </Button>
      {own.length + shared.length > 0 ? (
        <div className="pd-menu-templates">
          <h3>{t('Começar de um cardápio modelo')}</h3>
          <label>
            {t('Modelo do novo cardápio')}{' '}
            <select value={chosen} onChange={(event) => setChosen(event.target.value)}>
              <option value="">—</option>
              {own.length > 0 ? (
                <optgroup label={t('Modelos da clínica')}>
                  {own.map((option) => <option key={option.id} value={option.id}>{label(option)}</option>)}
                </optgroup>
              ) : null}
              {shared.length > 0 ? (
                <optgroup label={t('Modelos do Pradelo')}>
                  {shared.map((option) => <option key={option.id} value={option.id}>{label(option)}</option>)}
                </optgroup>
              ) : null}
            </select>
          </label>{' '}
          <Button busy={busy} disabled={!picked} onClick={() => picked && void fromTemplate(picked.id)}>
            {t('Criar a partir do modelo')}
          </Button>
        </div>
      ) : null}
      <h3>{t('Cardápios deste paciente')}</h3>
      {menus.data && menus.data.length === 0 ? <p className="pd-muted">{t('Nenhum cardápio ainda.')}</p> : null}
      <ul className="pd-menu-list">
        {(menus.data ?? []).map((menu) => (
          <li key={menu.id}>
            <a href={`/pacientes/${patient.id}/cardapios/${menu.id}`} onClick={(event) => { event.preventDefault(); navigate(`/pacientes/${patient.id}/cardapios/${menu.id}`); }}>
              {menu.name}
            </a>{' '}
            <span className="pd-muted">{formatDate(menu.updated_at.slice(0, 10))}</span>
          </li>
        ))}
      </ul>
    </Card>
  );
}
