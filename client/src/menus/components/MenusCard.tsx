// The patient page's "Cardápios": a new blank menu (its target from the patient's situation) and
// the patient's menus, newest first.
import { useState } from 'react';
import { maintenanceEnergy } from '../../engine';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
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
import { createBlankMenu, patientMenus, requirementChoices } from '../menusData';

export function MenusCard({ patient, weights }: PatientCardProps) {
  const engine = useEngine();
  const menus = useAnswer(() => patientMenus(patient.clinic_id, patient.id), [patient.clinic_id, patient.id]);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const create = async () => {
    setBusy(true);
    setFailure(null);
    const snapshot = patientSnapshot(patient, weights);
    const energy = snapshot ? engine.calculate(() => maintenanceEnergy({ patient: snapshot }), patient.id)?.result ?? null : null;
    const fields = energy
      ? {
          target_kcal: Math.round(energy.maintenanceKcal),
          energy_factor: energy.energyFactor ?? energy.factor,
          weight_used_kg: energy.weightUsedKg,
          weight_basis: energy.weightBasis,
        }
      : {};
    const name = t('Cardápio {n}', { n: (menus.data?.length ?? 0) + 1 });
    const choices = await requirementChoices(patient.clinic_id, patient.species);
    const profile = choices.data ? chooseProfile(choices.data.profiles, profileStage(patient), null, choices.data.standard).id : null;
    const created = await createBlankMenu(patient.clinic_id, patient.id, name, { ...fields, requirement_profile_id: profile });
    setBusy(false);
    if (created.error || !created.data) {
      setFailure(errorText(created.error));
      return;
    }
    navigate(`/pacientes/${patient.id}/cardapios/${created.data}`);
  };

  return (
    <Card title="Cardápios">
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {menus.error ? <Alert tone="error">{menus.error}</Alert> : null}
      <Button variant="primary" busy={busy} disabled={!engine.ready && !engine.loadError} onClick={() => void create()}>
        {t('Novo cardápio')}
      </Button>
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
