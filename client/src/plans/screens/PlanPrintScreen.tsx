// The feeding plan on paper: the opening sentence, the rotation schedule, one block per menu with
// the owner's food names and the day amounts, the notes and the signature. "Enviar ao tutor"
// sends the sheet (and, for a combined plan, its day as plan data).
import { useMemo, useState } from 'react';
import { buildPlanData, oilVolume, type PatientInput, type PlanData, type PlanMenuAmount } from '../../engine';
import { markForTranslation as m, translate as t } from '../../i18n';
import { ownerFoodNames } from '../../foods/foodsData';
import { patientSnapshot } from '../../records/patientSnapshot';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';
import { PatientBox, PrintHead, PrintSheet, SignatureFooter } from '../../records/print/PrintSheetParts';
import type { PrintParts } from '../../records/print/printData';
import { sendRequested, usePrintFileName, usePrintSession } from '../../records/print/printScreen';
import { SendToTutor } from '../../records/sendToTutor/SendToTutor';
import type { ScreenProps } from '../../routing/routes';
import { Alert } from '../../ui/Alert';
import { formatDate, formatNumber, todayIso } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { Loading } from '../../ui/Loading';
import { PrintButtons } from '../../ui/PrintButtons';
import { PrintPhoto } from '../components/PrintPhoto';
import { PrintCheck, PrintHeaderCheck, PrintToolbar } from '../../ui/PrintToolbar';
import { PrintToolbarStart } from '../../ui/PrintToolbarStart';
import { usePrintHeader } from '../../ui/printPrefs';
import { foodMapOf, menuCompositions, planCalendar, planFigures } from '../planCalc';
import { amountText, dayCount, daysPlaceholder, digitsOnly, leadSentence, oilText, parseWhole, printedDays, rotationAtOpening, stepLabel } from '../planModel';
import { printPatientEntries } from '../printPieces';
import { openPlan, cookingFactors, type OpenedPlan, type SourceMenu } from '../plansData';
import '../plans.css';

interface Extras {
  names: Record<string, string>;
  factors: Record<string, { fcy?: number | null; fc?: number | null; validated?: boolean }>;
}

async function loadExtras(clinicId: string, data: OpenedPlan): Promise<{ data: Extras | null; error: unknown }> {
  const catalog: Record<string, string> = {};
  for (const source of data.menus) for (const item of source.items) catalog[item.food_id] = data.index.byId.get(item.food_id)?.name ?? '';
  const [names, factors] = await Promise.all([ownerFoodNames(clinicId, catalog), cookingFactors(Object.keys(catalog))]);
  if (names.error || !names.data) return { data: null, error: names.error };
  return { data: { names: names.data, factors: factors.data ?? {} }, error: null };
}

function MenuBlock({ option, source, amount, heading, days, mealsPerDay, names, catalogName }: {
  option: number | null;
  source: SourceMenu;
  amount: PlanMenuAmount;
  heading: string | null;
  days: number | null;
  mealsPerDay: number;
  names: Record<string, string>;
  catalogName(foodId: string): string;
}) {
  const engine = useEngine();
  const rows = source.items.filter((item) => item.grams > 0);
  const note = [
    t('{g} g por dia', { g: formatNumber(amount.gramsPerDay, 0) }),
    mealsPerDay > 1 ? t(', em {n} refeições de cerca de {m} g', { n: mealsPerDay, m: formatNumber(amount.gramsPerMeal, 0) }) : '',
    ` (${formatNumber(amount.kcalPerDay, 0)} kcal)`,
  ].join('');
  return (
    <section className="pd-plan-print-menu">
      <h2>
        {option !== null ? `${t('Opção {n}:', { n: option })} ` : ''}
        {source.menu.name}
        {heading ? ` · ${heading}` : ''}
      </h2>
      <p>{note}</p>
      <table className="pd-plan-print-table">
        <thead>
          <tr>
            <th scope="col">{t('Alimento')}</th>
            <th scope="col">{t('Por dia')}</th>
            {mealsPerDay > 1 ? <th scope="col">{t('Por refeição')}</th> : null}
            {days !== null ? <th scope="col">{days === 1 ? t('Para 1 dia') : t('Para {n} dias', { n: days })}</th> : null}
          </tr>
        </thead>
        <tbody>
          {rows.map((item, at) => {
            const grams = item.grams * amount.scale;
            const name = names[item.food_id] ?? '';
            const ml = engine.calculate(() => oilVolume({ foodName: catalogName(item.food_id), grams }))?.result ?? null;
            return (
              <tr key={`${item.food_id}-${at}`}>
                <td>{name}</td>
                <td>
                  {amountText(grams)}
                  {ml !== null ? ` (${oilText(ml)})` : ''}
                </td>
                {mealsPerDay > 1 ? <td>{amountText(grams / mealsPerDay)}</td> : null}
                {days !== null ? <td>{amountText(grams * days)}</td> : null}
              </tr>
            );
          })}
        </tbody>
      </table>
      {source.menu.notes?.trim() ? <p className="pd-plan-print-notes">{source.menu.notes}</p> : null}
    </section>
  );
}

function Sheet({ data, extras, parts, clinicId }: { data: OpenedPlan; extras: Extras; parts: PrintParts; clinicId: string }) {
  const engine = useEngine();
  const { patient, weights, plan } = data;
  const [header, setHeader] = usePrintHeader();
  const [photoShown, setPhotoShown] = useState(true);
  const [daysText, setDaysText] = useState('');
  const fileName = `${plan.name} - ${patient.name}`;
  usePrintFileName(fileName);

  // Only the plan's menus that are this patient's menus ever print.
  const selected = data.planMenus
    .map((row) => ({ row, source: data.menus.find((source) => source.menu.id === row.menu_id) }))
    .filter((entry): entry is { row: (typeof data.planMenus)[number]; source: SourceMenu } => entry.source !== undefined);
  const rotation = rotationAtOpening(plan.mode, plan.rotation_days, selected.map((entry) => entry.row.days));
  const daysPerMenu = rotation === 'dias';
  const snapshot: PatientInput = patientSnapshot(patient, weights) ?? ({ id: patient.id } as PatientInput);
  const foods = useMemo(() => foodMapOf(data.menus, data.index, data.values), [data]);
  const compositions = useMemo(() => (engine.ready ? menuCompositions(engine, snapshot, data.menus, foods) : new Map()), [engine.ready, data, foods]); // eslint-disable-line react-hooks/exhaustive-deps
  const figures = planFigures(
    engine,
    patient.id,
    plan.mode,
    plan.target_kcal,
    plan.meals_per_day,
    daysPerMenu,
    selected.map(({ row, source }) => ({ source, sharePct: row.share_pct, days: row.days })),
    compositions,
  );
  const rotationDays = plan.mode === 'escolha' ? plan.rotation_days : null;
  const schedule =
    plan.mode === 'escolha' && selected.length >= 2 && (rotationDays !== null || daysPerMenu)
      ? planCalendar(engine, patient.id, selected.length, daysPerMenu ? null : rotationDays, daysPerMenu ? selected.map((entry) => entry.row.days ?? 0) : null, plan.starts_on)
      : null;
  const typed = parseWhole(daysText);
  const lead = leadSentence(plan.lead_text, { mode: plan.mode, menuCount: selected.length, daysPerMenu, rotationDays });
  const latest = weights[0];

  // A combined plan sends its day; a rotation plan holds several days, which one plan data cannot.
  const planData: PlanData | null = useMemo(() => {
    if (plan.mode !== 'combinado' || !figures.amounts || !engine.ready) return null;
    const items = selected.flatMap(({ source }) => {
      const amount = figures.amounts!.menus.find((entry) => entry.menuId === source.menu.id);
      if (!amount) return [];
      return source.items
        .filter((item) => item.grams > 0)
        .map((item) => {
          const entry = data.index.byId.get(item.food_id);
          return {
            foodId: item.food_id,
            name: extras.names[item.food_id] ?? entry?.name ?? '',
            catalogName: entry?.name ?? '',
            kind: entry?.kind ?? 'alimento',
            foodGroup: entry?.group ?? null,
            gramsPerDay: item.grams * amount.scale,
            onceMeal: onceOf(source).includes(item.food_id),
            factor: extras.factors[item.food_id] ?? null,
          };
        });
    });
    return engine.calculate(() => buildPlanData({ patientId: patient.id, mealsPerDay: plan.meals_per_day ?? selected[0]?.source.menu.meals_per_day ?? 1, items }), patient.id)?.result ?? null;
  }, [figures.amounts, engine.ready]); // eslint-disable-line react-hooks/exhaustive-deps

  const ready = figures.amounts !== null;
  const needsData = !(plan.target_kcal && plan.target_kcal > 0) || selected.length === 0;
  return (
    <div className="pd-plan-print">
      <PrintToolbar>
        <PrintToolbarStart backTo={`/pacientes/${patient.id}/planos/${plan.id}`} backLabel={m('Voltar ao plano')} />
        <PrintHeaderCheck checked={header} onChange={setHeader} />
        {patient.photo_path ? <PrintCheck checked={photoShown} onChange={setPhotoShown} label={m('Foto do animal')} /> : null}
        <label className="pd-plan-print-days">
          {plan.mode === 'combinado' ? t('Total para quantos dias') : t('Total de cada cardápio para quantos dias')}{' '}
          <input inputMode="numeric" value={daysText} placeholder={daysPlaceholder(daysPerMenu, rotationDays, selected.length)} onChange={(event) => setDaysText(digitsOnly(event.target.value, 3))} />
        </label>
        {ready ? (
          <SendToTutor
            compact
            clinicId={clinicId}
            patientId={patient.id}
            kind="plano"
            sourceId={plan.id}
            title={[t('Plano alimentar'), plan.name, patient.name].join(' · ')}
            petName={patient.name}
            tutor={patient.tutors}
            clinicName={parts.clinic?.name ?? ''}
            plan={planData ?? undefined}
            autoSend={sendRequested()}
          />
        ) : null}
        <PrintButtons fileName={fileName} />
      </PrintToolbar>
      {needsData ? <Alert tone="warn">{t('Defina a energia diária e escolha os cardápios do plano para imprimir as quantidades.')}</Alert> : null}
      {figures.error ? <Alert tone="error">{figures.error}</Alert> : null}
      {schedule?.error ? <Alert tone="error">{schedule.error}</Alert> : null}
      <PrintSheet label="Plano alimentar">
        <PrintHead clinic={parts.clinic} logoUrl={parts.logoUrl} shown={header} aside={formatDate(todayIso())} />
        {photoShown && patient.photo_path ? <PrintPhoto path={patient.photo_path} name={patient.name} /> : null}
        <h1>{t('Plano alimentar')}</h1>
        <p className="pd-plan-print-name">
          <strong>{plan.name}</strong>
          {plan.starts_on ? ` · ${t('início em {d}', { d: formatDate(plan.starts_on) })}` : ''}
        </p>
        <PatientBox entries={[...printPatientEntries(patient, latest), { label: m('Energia diária'), value: plan.target_kcal ? `${formatNumber(plan.target_kcal, 0)} kcal` : '' }]} />
        <p className="pd-plan-lead">
          {'text' in lead ? lead.text : <>{lead.before} <span className="pd-plan-blank" aria-label={t('espaço para escrever')} /> {lead.after}</>}
        </p>
        {schedule?.calendar ? (
          <table className="pd-plan-print-table">
            <thead>
              <tr>
                <th scope="col">{t('Quando')}</th>
                <th scope="col">{t('Cardápio')}</th>
              </tr>
            </thead>
            <tbody>
              {schedule.calendar.steps.map((step) => (
                <tr key={step.fromDay}>
                  <td>
                    {stepLabel(step.fromDay, step.toDay)}
                    {step.fromDate ? ` (${step.fromDate === step.toDate ? formatDate(step.fromDate) : `${formatDate(step.fromDate)} – ${formatDate(step.toDate)}`})` : ''}
                  </td>
                  <td>
                    {t('Opção {n}:', { n: step.menuIndex + 1 })} {selected[step.menuIndex]?.source.menu.name}
                  </td>
                </tr>
              ))}
            </tbody>
            <tfoot>
              <tr>
                <td colSpan={2}>{t('Depois do dia {n}, recomeça pela opção 1.', { n: schedule.calendar.cycleDays })}</td>
              </tr>
            </tfoot>
          </table>
        ) : null}
        {figures.amounts
          ? selected.map(({ row, source }, at) => {
              const amount = figures.amounts!.menus.find((entry) => entry.menuId === source.menu.id);
              if (!amount) return null;
              const heading = daysPerMenu && row.days ? dayCount(row.days) : plan.mode === 'combinado' && row.share_pct !== null ? t('{p}% da energia do dia', { p: formatNumber(row.share_pct, 1).replace(/,0$/, '') }) : null;
              return (
                <MenuBlock
                  key={source.menu.id}
                  option={plan.mode === 'escolha' && selected.length > 1 ? at + 1 : null}
                  source={source}
                  amount={amount}
                  heading={heading}
                  days={printedDays({ typed, daysPerMenu, menuDays: row.days, rotationDays, menuCount: selected.length })}
                  mealsPerDay={plan.meals_per_day ?? source.menu.meals_per_day}
                  names={extras.names}
                  catalogName={(foodId) => data.index.byId.get(foodId)?.name_pt ?? data.index.byId.get(foodId)?.name ?? ''}
                />
              );
            })
          : null}
        {plan.notes?.trim() ? (
          <section>
            <h2>{t('Orientações')}</h2>
            <p className="pd-plan-print-notes">{plan.notes}</p>
          </section>
        ) : null}
        <SignatureFooter signer={parts.signer} />
      </PrintSheet>
    </div>
  );
}

/** The foods a menu gives in a single meal of the day. */
export function onceOf(source: SourceMenu): string[] {
  const options = source.menu.print_options as { once?: unknown } | null;
  return Array.isArray(options?.once) ? options.once.filter((id): id is string => typeof id === 'string') : [];
}

export default function PlanPrintScreen({ params }: ScreenProps) {
  const { clinicId, print } = usePrintSession();
  const patientId = params.id ?? '';
  const planId = params.planId ?? '';
  const opened = useAnswer(clinicId ? () => openPlan(clinicId, patientId, planId) : null, [clinicId, patientId, planId]);
  const extras = useAnswer(clinicId && opened.data ? () => loadExtras(clinicId, opened.data!) : null, [clinicId, opened.data]);
  const failure = opened.error ?? extras.error;
  if (failure) return <RecordLoadProblem pageClass="pd-plan-print" patientId={patientId} message={failure} />;
  if (!opened.data || !extras.data || !clinicId || print.waiting) return <Loading />;
  return <Sheet data={opened.data} extras={extras.data} parts={print.parts} clinicId={clinicId} />;
}
