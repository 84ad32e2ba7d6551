// The patient page's "Planos alimentares": the patient's plans, newest first, a new plan, sending
// a plan's print to the owner and deleting a plan.
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import type { PatientCardProps } from '../../patients/cardRegistry';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm } from '../../ui/dialogs';
import { formatDate } from '../../ui/format';
import { useAnswer } from '../../ui/hooks/useRows';
import { createPlan, deletePlan, patientPlans, type PlanListEntry } from '../plansData';
import '../plans.css';

function summary(plan: PlanListEntry): string {
  const mode = plan.mode === 'combinado' ? t('Combinado') : t('Cardápios de escolha');
  const count = plan.menuCount === 1 ? t('1 cardápio') : t('{n} cardápios', { n: plan.menuCount });
  return [mode, count, formatDate(plan.updated_at.slice(0, 10))].join(' · ');
}

export function PlansCard({ patient }: PatientCardProps) {
  const { clinic } = useSession();
  const writes = clinic !== null && clinic.role !== 'auxiliar';
  const plans = useAnswer(() => patientPlans(patient.clinic_id, patient.id), [patient.clinic_id, patient.id]);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const base = `/pacientes/${patient.id}/planos`;

  const create = async () => {
    setBusy(true);
    setFailure(null);
    const created = await createPlan(patient.clinic_id, patient.id, t('Plano {n}', { n: (plans.data?.length ?? 0) + 1 }));
    setBusy(false);
    if (created.error || !created.data) return setFailure(errorText(created.error));
    navigate(`${base}/${created.data}`);
  };

  const remove = async (plan: PlanListEntry) => {
    if (!(await askConfirm(t('Excluir o plano "{name}"? Os cardápios não são apagados.', { name: plan.name }), { danger: true }))) return;
    const removed = await deletePlan(patient.clinic_id, plan.id);
    if (removed.error) return setFailure(errorText(removed.error));
    plans.reload();
  };

  return (
    <Card title="Planos alimentares">
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {plans.error ? <Alert tone="error">{plans.error}</Alert> : null}
      {writes ? (
        <Button variant="primary" busy={busy} onClick={() => void create()}>
          {t('Novo plano')}
        </Button>
      ) : null}
      {plans.data && plans.data.length === 0 ? <p className="pd-muted">{t('Nenhum plano ainda. Um plano junta vários cardápios.')}</p> : null}
      <ul className="pd-plan-list">
        {(plans.data ?? []).map((plan) => (
          <li key={plan.id}>
            <a href={`${base}/${plan.id}`} onClick={(event) => { event.preventDefault(); navigate(`${base}/${plan.id}`); }}>
              {plan.name}
            </a>{' '}
            <span className="pd-muted">{summary(plan)}</span>
            <span className="pd-plan-actions">
              <Button disabled={plan.menuCount === 0} onClick={() => navigate(`${base}/${plan.id}/imprimir?enviar=1`)}>
                {t('Enviar ao tutor')}
              </Button>
              {writes ? (
                <Button variant="danger" aria-label={t('Excluir o plano {name}', { name: plan.name })} onClick={() => void remove(plan)}>
                  {t('Excluir')}
                </Button>
              ) : null}
            </span>
          </li>
        ))}
      </ul>
    </Card>
  );
}
