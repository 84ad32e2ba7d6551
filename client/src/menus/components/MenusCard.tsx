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
import { foodsIndex } from '../../foods/foodsData';
import { useSession } from '../../session/SessionProvider';
import { askConfirm } from '../../ui/dialogs';
import { copyMenu, createBlankMenu, lastSupplementPercentages, createProductMenu, deleteTemplate, patientMenus, requirementChoices, templateOptions, type BlankMenuFields, type TemplateOption } from '../menusData';
import { gramsText } from '../editor/editorItems';

export function MenusCard({ patient, weights }: PatientCardProps) {
  const engine = useEngine();
  const menus = useAnswer(() => patientMenus(patient.clinic_id, patient.id), [patient.clinic_id, patient.id]);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const { clinic, foodEditor } = useSession();
  const [templatesRead, setTemplatesRead] = useState(0);
  const templates = useAnswer(() => templateOptions(patient.clinic_id), [patient.clinic_id, templatesRead]);
  const index = useAnswer(() => foodsIndex(patient.clinic_id), [patient.clinic_id]);
  // "?modelo=<id>" on the patient page preselects a template (from the clinic's template list).
  const [chosen, setChosen] = useState(() => new URLSearchParams(window.location.hash.split('?')[1] ?? '').get('modelo') ?? '');

  // The blank menu's starting values: the target from the situation, the profile of the stage.
  const startFields = async (): Promise<Partial<BlankMenuFields>> => {
    const snapshot = patientSnapshot(patient, weights);
    const energy = snapshot ? engine.calculate(() => maintenanceEnergy({ patient: snapshot }), patient.id)?.result ?? null : null;
    const [choices, percentages] = await Promise.all([requirementChoices(patient.clinic_id, patient.species), lastSupplementPercentages(patient.clinic_id, patient.id)]);
    const profile = choices.data ? chooseProfile(choices.data.profiles, profileStage(patient), null, choices.data.standard).id : null;
    return {
      requirement_profile_id: profile,
      ...(percentages.data ? { supplement_pcts: percentages.data } : {}),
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

  const fromProduct = (product: { id: string; name: string }) => run((fields) => createProductMenu(patient.clinic_id, patient.id, product, fields));
  const products = (index.data?.entries ?? []).filter((food) => food.product && food.clinic_id === patient.clinic_id && !food.inactive);
  const own = (templates.data ?? []).filter((option) => option.clinic_id === patient.clinic_id);
  const shared = (templates.data ?? []).filter((option) => option.clinic_id !== patient.clinic_id);
  const picked = (templates.data ?? []).find((option) => option.id === chosen) ?? null;
  const pickedProduct = products.find((food) => `p:${food.id}` === chosen) ?? null;
  const canDelete = picked !== null && clinic?.role !== 'auxiliar' && (picked.clinic_id === patient.clinic_id || foodEditor);
  const removeTemplate = async (template: TemplateOption) => {
    const shared = template.clinic_id !== patient.clinic_id;
    const question = shared
      ? t('Excluir o modelo "{name}" do Pradelo? Ele some para TODAS as clínicas. Os cardápios já criados a partir dele não mudam.', { name: template.name })
      : t('Excluir o modelo "{name}"? Os cardápios já criados a partir dele não mudam.', { name: template.name });
    if (!(await askConfirm(question, { danger: true, ok: t('Excluir') }))) return;
    const answer = await deleteTemplate(template.id);
    if (answer.error) return setFailure(errorText(answer.error));
    setChosen('');
    setTemplatesRead((n) => n + 1);
  };
  const countLine = [
    own.length === 1 ? t('1 modelo salvo na clínica') : own.length > 1 ? t('{n} modelos salvos na clínica', { n: String(own.length) }) : null,
    shared.length > 0 ? t('{n} do Pradelo', { n: String(shared.length) }) : null,
  ]
    .filter((part): part is string => part !== null)
    .join(' · ');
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
      {own.length + shared.length + products.length > 0 ? (
        <div className="pd-menu-templates">
          <h3>{t('Começar de um cardápio modelo')}</h3>
          {countLine ? <p className="pd-muted">{countLine}</p> : null}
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
              {products.length > 0 ? (
                <optgroup label={t('Produtos comerciais da clínica')}>
                  {products.map((food) => <option key={food.id} value={`p:${food.id}`}>{t('{nome} (1 alimento)', { nome: food.name })}</option>)}
                </optgroup>
              ) : null}
            </select>
          </label>{' '}
          {pickedProduct ? (
            <Button busy={busy} onClick={() => void fromProduct(pickedProduct)}>
              {t('Criar com o produto')}
            </Button>
          ) : (
            <Button busy={busy} disabled={!picked} onClick={() => picked && void fromTemplate(picked.id)}>
              {t('Criar a partir do modelo')}
            </Button>
          )}
          {picked ? (
            <div className="pd-menu-template-foods">
              <h4>{t('Alimentos deste modelo')}</h4>
              {index.error ? (
                <p className="pd-muted">{t('não foi possível mostrar os alimentos agora')}</p>
              ) : (
                <ul>
                  {picked.foods.map((food, at) => (
                    <li key={`${food.food_id}-${at}`}>
                      {index.data?.byId.get(food.food_id)?.name ?? t('(alimento removido)')} · {gramsText(food.grams)} g
                    </li>
                  ))}
                </ul>
              )}
              {canDelete ? (
                <button type="button" className="pd-link-button" onClick={() => void removeTemplate(picked)}>
                  {picked.clinic_id === patient.clinic_id ? t('Excluir este modelo') : t('Excluir este modelo do Pradelo')}
                </button>
              ) : null}
            </div>
          ) : null}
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
