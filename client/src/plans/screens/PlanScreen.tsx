// The feeding plan: how it works (mode, meals, rotation, energy, start), which of the patient's
// menus it holds with their day amounts, the opening sentence and notes of its print, the save.
// Every figure comes from the engine; this screen only lays them out.
import { useMemo, useState } from 'react';
import type { PatientInput, Species } from '../../engine';
import { SavedGuidanceSelect } from '../../documents/components/SavedGuidanceSelect';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { chooseProfile, profileStage, saveStateText, type SaveState } from '../../menus/menuEditor';
import { createBlankMenu, requirementChoices } from '../../menus/menusData';
import { patientSnapshot } from '../../records/patientSnapshot';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm } from '../../ui/dialogs';
import { Field } from '../../ui/Field';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { navigateGuarded, useUnsavedChanges } from '../../ui/leaveGuard';
import { Loading } from '../../ui/Loading';
import { PlanNutrients } from '../components/PlanNutrients';
import { foodMapOf, menuCompositions, planFigures } from '../planCalc';
import {
  dayCount,
  digitsOnly,
  leadChips,
  leadLimit,
  leadPlaceholder,
  parseWhole,
  planWrite,
  rotationAtOpening,
  rotationPeriods,
  shareSumMarked,
  splitEqually,
  type PlanEntry,
  type PlanForm,
  type RotationChoice,
} from '../planModel';
import { deletePlan, openPlan, planRequirementProfile, savePlan, type OpenedPlan } from '../plansData';
import '../plans.css';

const shareText = (value: number | null) => (value === null ? '' : formatNumber(value, 1).replace(/,0$/, ''));

function formAtOpening(data: OpenedPlan): PlanForm {
  const { plan, planMenus, menus } = data;
  const byMenu = new Map(planMenus.map((row) => [row.menu_id, row]));
  const known = new Set(menus.map((source) => source.menu.id));
  // The plan's menus first, in their order; then the patient's other menus, newest first.
  const ordered = [
    ...planMenus.filter((row) => known.has(row.menu_id)).map((row) => row.menu_id),
    ...menus.map((source) => source.menu.id).filter((id) => !byMenu.has(id)),
  ];
  const entries: PlanEntry[] = ordered.map((menuId) => {
    const row = byMenu.get(menuId);
    return { menuId, included: row !== undefined, shareText: shareText(row?.share_pct ?? null), daysText: row?.days ? String(row.days) : '' };
  });
  const firstTarget = [...planMenus.map((row) => menus.find((source) => source.menu.id === row.menu_id)), ...menus]
    .map((source) => Number(source?.menu.target_kcal ?? 0))
    .find((kcal) => kcal > 0);
  const target = plan.target_kcal ?? firstTarget ?? null;
  return {
    name: plan.name,
    mode: plan.mode,
    rotation: rotationAtOpening(plan.mode, plan.rotation_days, planMenus.filter((row) => known.has(row.menu_id)).map((row) => row.days)),
    mealsText: plan.meals_per_day ? String(plan.meals_per_day) : '',
    startsOn: plan.starts_on ?? '',
    notes: plan.notes ?? '',
    leadText: plan.lead_text ?? '',
    targetText: target ? String(Math.round(target)) : '',
    entries,
  };
}

function Editor({ data, clinicId, writes, reload }: { data: OpenedPlan; clinicId: string; writes: boolean; reload(): void }) {
  const engine = useEngine();
  const { patient, weights, plan } = data;
  const [form, setForm] = useState<PlanForm>(() => formAtOpening(data));
  const [saved, setSaved] = useState(() => JSON.stringify(formAtOpening(data)));
  const [state, setState] = useState<SaveState>({ kind: 'clean' });
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const dirty = JSON.stringify(form) !== saved;
  const base = `/pacientes/${patient.id}`;

  const snapshot: PatientInput = patientSnapshot(patient, weights) ?? ({ id: patient.id } as PatientInput);
  const foods = useMemo(() => foodMapOf(data.menus, data.index, data.values), [data]);
  const compositions = useMemo(() => (engine.ready ? menuCompositions(engine, snapshot, data.menus, foods) : new Map()), [engine.ready, data, foods]); // eslint-disable-line react-hooks/exhaustive-deps

  const daysPerMenu = form.mode === 'escolha' && form.rotation === 'dias';
  const selected = form.entries.filter((entry) => entry.included);
  const sourceOf = (menuId: string) => data.menus.find((source) => source.menu.id === menuId)!;
  const meals = parseWhole(form.mealsText);
  const target = Number(form.targetText.replace(',', '.'));
  const figures = planFigures(
    engine,
    patient.id,
    form.mode,
    form.targetText.trim() && target > 0 ? target : null,
    meals,
    daysPerMenu,
    selected.map((entry) => ({ source: sourceOf(entry.menuId), sharePct: entry.shareText.trim() ? Number(entry.shareText.replace(',', '.')) : null, days: parseWhole(entry.daysText) })),
    compositions,
  );
  // The profile of the first selected menu that has one, else the patient's stage's.
  const menuProfile = selected.map((entry) => sourceOf(entry.menuId).menu.requirement_profile_id).find((id) => id !== null) ?? null;
  const profile = useAnswer(() => planRequirementProfile(clinicId, patient.species, profileStage(patient), menuProfile), [clinicId, menuProfile]);
  const amountOf = (menuId: string) => figures.amounts?.menus.find((amount) => amount.menuId === menuId) ?? null;

  const change = (next: Partial<PlanForm>) => {
    setForm((current) => ({ ...current, ...next }));
    setState({ kind: 'dirty' });
    setMessage(null);
  };
  const changeEntry = (menuId: string, next: Partial<PlanEntry>) =>
    change({ entries: form.entries.map((entry) => (entry.menuId === menuId ? { ...entry, ...next } : entry)) });

  const chooseRotation = (rotation: RotationChoice) => {
    // Days per menu gives every selected menu without days the value 1.
    const entries = rotation === 'dias' ? form.entries.map((entry) => (entry.included && !entry.daysText ? { ...entry, daysText: '1' } : entry)) : form.entries;
    change({ rotation, entries });
  };

  const save = async (shown: PlanForm = form): Promise<boolean> => {
    const outcome = planWrite(shown);
    if ('message' in outcome) {
      setMessage(outcome.message);
      return false;
    }
    setBusy(true);
    const answer = await savePlan(clinicId, patient.id, plan.id, outcome.write.changes, outcome.write.menus);
    setBusy(false);
    if (answer.error) {
      setState({ kind: 'failed', message: errorText(answer.error) });
      return false;
    }
    setSaved(JSON.stringify(shown));
    setState({ kind: 'saved', at: new Date() });
    return true;
  };

  useUnsavedChanges({ dirty: writes && dirty, save: () => save() });

  const openPrint = async (send: boolean) => {
    if (figures.error) return setMessage(figures.error);
    if (dirty && writes && !(await save())) return;
    navigate(`${base}/planos/${plan.id}/imprimir${send ? '?enviar=1' : ''}`);
  };

  const remove = async () => {
    if (!(await askConfirm(t('Excluir o plano "{name}"? Os cardápios não são apagados.', { name: plan.name }), { danger: true }))) return;
    const removed = await deletePlan(clinicId, plan.id);
    if (removed.error) return setMessage(errorText(removed.error));
    setSaved(JSON.stringify(form));
    navigate(base);
  };

  // The plan's link to its new menu is saved before leaving for the menu editor.
  const createFirstMenu = async () => {
    if (!form.name.trim()) return setMessage(t('Dê um nome ao plano.'));
    setBusy(true);
    const choices = await requirementChoices(clinicId, patient.species);
    const profile = choices.data ? chooseProfile(choices.data.profiles, profileStage(patient), null, choices.data.standard).id : null;
    const kcal = target > 0 ? Math.round(target) : null;
    const created = await createBlankMenu(clinicId, patient.id, t('Cardápio {n}', { n: 1 }), { requirement_profile_id: profile, ...(kcal ? { target_kcal: kcal } : {}) });
    setBusy(false);
    if (created.error || !created.data) return setMessage(errorText(created.error));
    const next: PlanForm = { ...form, entries: [{ menuId: created.data, included: true, shareText: form.mode === 'combinado' ? '100' : '', daysText: '1' }] };
    if (!(await save(next))) return;
    setForm(next);
    navigate(`${base}/cardapios/${created.data}`);
  };

  const shareSum = selected.reduce((sum, entry) => sum + (Number(entry.shareText.replace(',', '.')) || 0), 0);
  const cycle = selected.reduce((sum, entry) => sum + (parseWhole(entry.daysText) ?? 0), 0);
  const leadFacts = { mode: form.mode, menuCount: selected.length, daysPerMenu, rotationDays: form.rotation && form.rotation !== 'dias' ? Number(form.rotation) : null };
  const noMenus = data.menus.length === 0;
  const printable = selected.length > 0;

  return (
    <div className="pd-plan-page">
      <header className="pd-plan-header">
        <Field label={t('Nome do plano')} help={null}>
          <input value={form.name} disabled={!writes} onChange={(event) => change({ name: event.target.value })} />
        </Field>
        <span className="pd-muted" role="status">{saveStateText(dirty && state.kind !== 'failed' ? { kind: 'dirty' } : state)}</span>
        <span className="pd-plan-header-actions">
          {writes ? <Button variant="danger" onClick={() => void remove()}>{t('Excluir')}</Button> : null}
          <Button disabled={!printable} onClick={() => void openPrint(false)}>{t('Imprimir')}</Button>
          <Button disabled={!printable} onClick={() => void openPrint(true)}>{t('Enviar ao tutor')}</Button>
          {writes ? <Button variant="primary" busy={busy} onClick={() => void save()}>{t('Salvar plano')}</Button> : null}
        </span>
      </header>
      <a href={`#${base}`} onClick={(event) => { event.preventDefault(); navigateGuarded(base); }}>← {t('Voltar ao paciente')}</a>
      {message ? <Alert tone="error">{message}</Alert> : null}

      <Card title="Como o plano funciona">
        <fieldset className="pd-plan-modes">
          <legend>{t('Modo do plano')}</legend>
          <label>
            <input type="radio" name="modo" checked={form.mode === 'escolha'} disabled={!writes} onChange={() => change({ mode: 'escolha' })} /> {t('Revezar os cardápios')}
          </label>
          <label>
            <input type="radio" name="modo" checked={form.mode === 'combinado'} disabled={!writes} onChange={() => change({ mode: 'combinado' })} /> {t('No mesmo dia (em %)')}
          </label>
          <p className="pd-muted">
            {form.mode === 'combinado'
              ? t('Todos os cardápios entram no mesmo dia, cada um com uma parte da energia. Ex.: manhã 40% e noite 60%.')
              : t('Cada cardápio é um dia completo, com a energia do paciente. Escolha abaixo de quanto em quanto tempo o tutor troca de cardápio.')}
          </p>
        </fieldset>
        <div className="pd-plan-fields">
          <Field label={t('Refeições por dia')} help={null} hint={t('Vale para todos os cardápios do plano, na tela e na impressão.')}>
            <select value={form.mealsText} disabled={!writes} onChange={(event) => change({ mealsText: event.target.value })}>
              <option value="">{t('A de cada cardápio')}</option>
              {[1, 2, 3, 4, 5, 6].map((n) => (
                <option key={n} value={String(n)}>{n === 1 ? t('1 refeição') : t('{n} refeições', { n })}</option>
              ))}
            </select>
          </Field>
          {form.mode === 'escolha' ? (
            <Field label={t('Trocar de cardápio')} help={null} hint={t('Vai automaticamente para a impressão. Em branco: o veterinário escreve à mão.')}>
              <select value={form.rotation} disabled={!writes} onChange={(event) => chooseRotation(event.target.value as RotationChoice)}>
                <option value="">{t('Em branco (o veterinário completa)')}</option>
                <option value="dias">{t('Dias de cada cardápio (ex.: 2 dias frango, 1 dia boi)')}</option>
                {rotationPeriods.map((n) => (
                  <option key={n} value={String(n)}>{n === 1 ? t('Em dias alternados') : t('A cada {n} dias', { n })}</option>
                ))}
              </select>
            </Field>
          ) : null}
          <Field label={t('Energia diária do plano (kcal)')} help={null} hint={t('Normalmente a NEM do paciente (vem do primeiro cardápio).')}>
            <input inputMode="numeric" value={form.targetText} disabled={!writes} onChange={(event) => change({ targetText: digitsOnly(event.target.value, 5) })} />
          </Field>
          <Field label={t('Início')} help={null}>
            <input type="date" value={form.startsOn} disabled={!writes} onChange={(event) => change({ startsOn: event.target.value })} />
          </Field>
        </div>
      </Card>

      <Card title="Cardápios do plano">
        {noMenus ? (
          <div>
            <p>{t('Este paciente ainda não tem cardápios. Crie o primeiro: ele já entra neste plano, com a energia e as exigências do paciente.')}</p>
            {writes ? <Button variant="primary" busy={busy} onClick={() => void createFirstMenu()}>{t('Criar o primeiro cardápio')}</Button> : null}
          </div>
        ) : (
          <>
            <table className="pd-plan-menus">
              <thead>
                <tr>
                  <th scope="col"><span className="pd-visually-hidden">{t('Incluir')}</span></th>
                  <th scope="col">{t('Cardápio')}</th>
                  {form.mode === 'combinado' ? <th scope="col">{t('Parte (%)')}</th> : null}
                  {daysPerMenu ? <th scope="col">{t('Dias')}</th> : null}
                  <th scope="col">{t('kcal/dia')}</th>
                  <th scope="col">{t('g/dia')}</th>
                  <th scope="col">{t('g/refeição')}</th>
                </tr>
              </thead>
              <tbody>
                {form.entries.map((entry) => {
                  const { menu, items } = sourceOf(entry.menuId);
                  const composition = compositions.get(menu.id);
                  const amount = entry.included ? amountOf(menu.id) : null;
                  const facts = [
                    items.length === 1 ? t('1 alimento') : t('{n} alimentos', { n: items.length }),
                    (meals ?? menu.meals_per_day) === 1 ? t('1 refeição') : t('{n} refeições', { n: meals ?? menu.meals_per_day }),
                    ...(composition && composition.energyKcal > 0 ? [] : [t('sem energia')]),
                    ...(form.mode === 'escolha' && menu.portion_grams ? [t('porção fixa do cardápio')] : []),
                  ];
                  return (
                    <tr key={menu.id}>
                      <td>
                        <input
                          type="checkbox"
                          aria-label={t('Incluir {name}', { name: menu.name })}
                          checked={entry.included}
                          disabled={!writes}
                          onChange={(event) => changeEntry(menu.id, event.target.checked ? { included: true, shareText: '', daysText: '1' } : { included: false })}
                        />
                      </td>
                      <td>
                        <a href={`#${base}/cardapios/${menu.id}`} onClick={(event) => { event.preventDefault(); navigateGuarded(`${base}/cardapios/${menu.id}`); }}>{menu.name}</a>
                        <div className="pd-muted">{facts.join(' · ')}</div>
                      </td>
                      {form.mode === 'combinado' ? (
                        <td>
                          <input
                            className="pd-plan-number"
                            inputMode="decimal"
                            aria-label={t('Parte (%) de {name}', { name: menu.name })}
                            value={entry.shareText}
                            disabled={!writes || !entry.included}
                            onChange={(event) => changeEntry(menu.id, { shareText: event.target.value.replace(/[^\d.,]/g, '').slice(0, 5) })}
                          />
                        </td>
                      ) : null}
                      {daysPerMenu ? (
                        <td>
                          <input
                            className="pd-plan-number"
                            inputMode="numeric"
                            aria-label={t('Dias de {name}', { name: menu.name })}
                            value={entry.daysText}
                            disabled={!writes || !entry.included}
                            onChange={(event) => changeEntry(menu.id, { daysText: digitsOnly(event.target.value, 2) })}
                          />
                        </td>
                      ) : null}
                      <td>{amount ? formatNumber(amount.kcalPerDay, 0) : '—'}</td>
                      <td>{amount ? formatNumber(amount.gramsPerDay, 0) : '—'}</td>
                      <td>{amount ? formatNumber(amount.gramsPerMeal, 0) : '—'}</td>
                    </tr>
                  );
                })}
              </tbody>
              <tfoot>
                {daysPerMenu ? (
                  <tr>
                    <th scope="row" colSpan={2}>{t('Ciclo')}</th>
                    <td colSpan={4}>{dayCount(cycle)} · {t('Depois recomeça pelo primeiro cardápio.')}</td>
                  </tr>
                ) : null}
                {form.mode === 'combinado' ? (
                  <tr>
                    <th scope="row" colSpan={2}>{t('Soma das partes')}</th>
                    <td colSpan={4} className={shareSumMarked(shareSum) ? 'pd-plan-sum-off' : undefined}>
                      {formatNumber(shareSum, 1)}%
                    </td>
                  </tr>
                ) : null}
              </tfoot>
            </table>
            {form.mode === 'combinado' && selected.length >= 2 && writes ? (
              <Button
                onClick={() => {
                  const shares = splitEqually(selected.length);
                  const ids = selected.map((entry) => entry.menuId);
                  change({ entries: form.entries.map((entry) => (ids.includes(entry.menuId) ? { ...entry, shareText: shareText(shares[ids.indexOf(entry.menuId)]!) } : entry)) });
                }}
              >
                {t('Dividir igualmente')}
              </Button>
            ) : null}
            {figures.error ? <Alert tone="error">{figures.error}</Alert> : null}
            {!(target > 0) ? <p className="pd-muted">{t('Informe a energia diária do plano para calcular as porções.')}</p> : null}
          </>
        )}
      </Card>

      {figures.amounts ? (
        <PlanNutrients
          patient={snapshot}
          species={patient.species as Species}
          lifeStage={patient.life_stage}
          save={() => (dirty && writes ? save() : Promise.resolve(true))}
          onOpen={navigate}
          diseases={patient.diseases}
          profile={profile.data ?? null}
          planId={plan.id}
          amounts={figures.amounts}
          menus={selected.map((entry) => sourceOf(entry.menuId))}
          foods={foods}
          note={
            form.mode === 'combinado'
              ? t('O dia do plano: a porção de cada cardápio somada.')
              : daysPerMenu
                ? t('O dia médio do plano: cada cardápio pesa pelos dias dele no ciclo (ex.: 2 de 7 dias). Suplemente por essa média.')
                : t('O dia médio do plano: a média dos cardápios, cada um na porção do dia. Suplemente pensando nos dias em que o tutor alterna os cardápios.')
          }
        />
      ) : null}

      <Card title="Frase de abertura na impressão">
        <Field label={t('Frase de abertura na impressão')} help={null} hint={t('Vazio: sai a frase padrão (a que aparece clara no campo).')}>
          <textarea maxLength={leadLimit} rows={2} value={form.leadText} placeholder={leadPlaceholder(leadFacts)} disabled={!writes} onChange={(event) => change({ leadText: event.target.value.slice(0, leadLimit) })} />
        </Field>
        <div className="pd-plan-chips">
          {leadChips.map((chip) => (
            <Button key={chip} disabled={!writes} onClick={() => change({ leadText: t(chip) })}>{t(chip)}</Button>
          ))}
        </div>
      </Card>

      <Card title="Orientações ao tutor">
        <Field label={t('Orientações ao tutor')} help={null}>
          <textarea rows={4} value={form.notes} placeholder={t('Como alternar os cardápios, horários, transição da alimentação…')} disabled={!writes} onChange={(event) => change({ notes: event.target.value })} />
        </Field>
        {writes ? <SavedGuidanceSelect clinicId={clinicId} value={form.notes} onChange={(notes) => change({ notes })} /> : null}
      </Card>
      {state.kind === 'failed' ? <Button onClick={reload}>{t('Recarregar')}</Button> : null}
    </div>
  );
}

export default function PlanScreen({ params }: ScreenProps) {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const patientId = params.id ?? '';
  const planId = params.planId ?? '';
  const opened = useAnswer(clinicId ? () => openPlan(clinicId, patientId, planId) : null, [clinicId, patientId, planId]);
  if (opened.error) return <RecordLoadProblem pageClass="pd-plan-page" patientId={patientId} message={opened.error} />;
  if (!opened.data || !clinicId) return <Loading />;
  return <Editor key={opened.data.plan.updated_at} data={opened.data} clinicId={clinicId} writes={clinic?.role !== 'auxiliar'} reload={opened.reload} />;
}
