// A menu on paper for the owner ("Plano de alimentação"): the day's portion, each food with its
// owner-facing name, per meal and for the chosen days, single-meal items, how much to weigh raw,
// the notes and the signature. "Enviar ao tutor" sends the sheet and the day as plan data.
import { useMemo, useState } from 'react';
import {
  buildPlanData,
  compose,
  dailyPortionFixed,
  dailyPortionForEnergy,
  energyDistribution,
  waterNeedByEnergy,
  waterNeedByWeight,
  oilVolume,
  preparationGuide,
  shoppingList,
  type CookingFactor,
  type FoodMap,
  type PatientInput,
} from '../../engine';
import { errorText } from '../../errors/errorText';
import { foodValues, ownerFoodNames, type FoodsIndex, type FoodValues } from '../../foods/foodsData';
import { markForTranslation as m, translate as t } from '../../i18n';
import { openMenu, type OpenedMenu } from '../../menus/menusData';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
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
import { usePrintDate, usePrintHeader } from '../../ui/printPrefs';
import { amountText, digitsOnly, oilText, parseWhole } from '../planModel';
import { cookingFactors, foodsByIds, latestLabelInfo, pathologyName, planRequirementProfile, saveOnceItems } from '../plansData';
import { TechnicalSection } from '../components/TechnicalSection';
import { profileStage } from '../../menus/menuEditor';
import { LabelSheet } from '../components/LabelSheet';
import { OwnerNamesEditor } from '../components/OwnerNamesEditor';
import { labelStart, normalizeLabelInfo } from '../labelModel';
import type { Species } from '../../engine';
import { printPatientEntries } from '../printPieces';
import { singleMealTotals } from '../singleMeal';
import { CompanySheet, PrescriptionStyleSheet, ShoppingSheet } from '../components/MenuSheets';
import { Button } from '../../ui/Button';
import { readLocal, writeLocal } from '../../platform/storage';
import '../plans.css';

type PrintModel = 'empresa' | 'tutor' | 'compras' | 'receituario' | 'rotulo';
const modelKey = 'pd-impressao-modelo';
const models: { value: PrintModel; label: string }[] = [
  { value: 'empresa', label: m('Empresa') },
  { value: 'tutor', label: m('Responsável') },
  { value: 'compras', label: m('Alimentos') },
  { value: 'receituario', label: m('Receituário') },
  { value: 'rotulo', label: m('Rótulo') },
];
const titles: Record<PrintModel, string> = { empresa: m('Dieta'), tutor: m('Plano de alimentação'), compras: m('Alimentos'), receituario: m('Receituário'), rotulo: m('Ficha técnica para rótulo') };

function storedModel(): PrintModel {
  const stored = readLocal(modelKey);
  return models.some((option) => option.value === stored) ? (stored as PrintModel) : 'tutor';
}

interface Loaded {
  patient: PagePatient;
  weights: PageWeight[];
  opened: OpenedMenu;
  index: FoodsIndex;
  values: Map<string, FoodValues>;
  names: Record<string, string>;
  factors: Record<string, CookingFactor>;
  previousLabel: unknown;
}

async function loadAll(clinicId: string, patientId: string, menuId: string): Promise<{ data: Loaded | null; error: unknown }> {
  const page = await patientPage(clinicId, patientId);
  if (page.error) return { data: null, error: page.error };
  const opened = await openMenu(clinicId, patientId, menuId, page.data?.patient != null);
  if (opened.error || !opened.data) return { data: null, error: opened.error };
  const ids = opened.data.items.map((item) => item.food_id);
  const index = await foodsByIds(clinicId, ids);
  if (index.error || !index.data) return { data: null, error: index.error };
  const resolved = index.data;
  const catalog = Object.fromEntries(ids.map((id) => [id, resolved.byId.get(id)?.name ?? '']));
  const [values, names, factors, previousLabel] = await Promise.all([foodValues(ids), ownerFoodNames(clinicId, catalog), cookingFactors(ids), latestLabelInfo(clinicId, menuId)]);
  if (values.error || !values.data) return { data: null, error: values.error };
  if (names.error || !names.data) return { data: null, error: names.error };
  return {
    data: { patient: page.data!.patient!, weights: page.data!.weights, opened: opened.data, index: resolved, values: values.data, names: names.data, factors: factors.data ?? {}, previousLabel: previousLabel.data ?? null },
    error: null,
  };
}

function Sheet({ data, parts, clinicId, writes }: { data: Loaded; parts: PrintParts; clinicId: string; writes: boolean }) {
  const engine = useEngine();
  const { patient, weights, opened } = data;
  const menu = opened.menu;
  const [header, setHeader] = usePrintHeader();
  const [photoShown, setPhotoShown] = useState(true);
  const [dated, setDated] = usePrintDate();
  const [daysText, setDaysText] = useState('');
  const [recipeOnly, setRecipeOnly] = useState(false);
  const [technical, setTechnical] = useState(false);
  const [allNutrients, setAllNutrients] = useState(false);
  const profile = useAnswer(
    technical ? () => planRequirementProfile(clinicId, patient.species, profileStage(patient), menu.requirement_profile_id) : null,
    [technical, clinicId, menu.requirement_profile_id],
  );
  const target = useAnswer(technical && menu.pathology_id ? () => pathologyName(menu.pathology_id) : null, [technical, menu.pathology_id]);
  const [once, setOnce] = useState<string[]>(() => {
    const options = menu.print_options as { once?: unknown } | null;
    return Array.isArray(options?.once) ? options.once.filter((id): id is string => typeof id === 'string') : [];
  });
  const [onceError, setOnceError] = useState<string | null>(null);
  const [model, setModel] = useState<PrintModel>(() => (sendRequested() ? 'tutor' : storedModel()));
  const chooseModel = (next: PrintModel) => {
    writeLocal(modelKey, next);
    setModel(next);
  };
  const fileName = `${menu.name} - ${patient.name}`;
  usePrintFileName(fileName);

  const snapshot: PatientInput = patientSnapshot(patient, weights) ?? ({ id: patient.id } as PatientInput);
  const foods: FoodMap = useMemo(() => {
    const map: FoodMap = {};
    for (const item of opened.items) map[item.food_id] = { id: item.food_id, name: data.index.byId.get(item.food_id)?.name ?? '', per100g: data.values.get(item.food_id) ?? {} };
    return map;
  }, [data]); // eslint-disable-line react-hooks/exhaustive-deps
  const items = opened.items.filter((item) => item.grams > 0);
  const composed = engine.calculate(
    () => compose({ patient: snapshot, menu: { id: menu.id, patientId: patient.id, items: items.map((item) => ({ foodId: item.food_id, grams: item.grams })) }, foods, options: { atwater: menu.atwater } }),
    patient.id,
  );
  const composition = composed?.result ?? null;
  const meals = menu.meals_per_day;
  const hasTarget = Boolean(menu.portion_grams) || Boolean(menu.target_kcal && menu.target_kcal > 0);
  const portion =
    composition && !recipeOnly && hasTarget
      ? engine.calculate(
          () =>
            menu.portion_grams
              ? dailyPortionFixed({ composition, portionGrams: Number(menu.portion_grams), mealsPerDay: meals })
              : dailyPortionForEnergy({ composition, targetKcal: Number(menu.target_kcal), mealsPerDay: meals }),
          patient.id,
        )
      : null;
  const scale = portion?.result?.scale ?? 1;
  const typed = parseWhole(daysText);
  const days = typed !== null && typed >= 1 ? typed : menu.days;
  const catalogName = (foodId: string) => data.index.byId.get(foodId)?.name ?? '';
  // The engine reads oils by their Portuguese names, whatever the interface language.
  const portugueseName = (foodId: string) => data.index.byId.get(foodId)?.name_pt ?? catalogName(foodId);
  const [names, setNames] = useState(data.names);
  const ownerName = (foodId: string) => names[foodId] ?? catalogName(foodId);
  const renamed = async (foodId: string) => {
    const fresh = await ownerFoodNames(clinicId, { [foodId]: catalogName(foodId) });
    if (fresh.data) setNames((current) => ({ ...current, ...fresh.data }));
  };
  const rows = items.map((item) => ({ foodId: item.food_id, gramsPerDay: item.grams * scale, once: once.includes(item.food_id) }));
  const totals = singleMealTotals(rows, meals);
  const dayKcal = composition ? composition.energyKcal * scale : 0;
  // The day's water: per kcal when the menu says so, else per kg of the latest weight.
  const waterMl = (() => {
    const perKcal = menu.water_ml_per_kcal === null ? null : Number(menu.water_ml_per_kcal);
    if (perKcal && menu.target_kcal) return engine.calculate(() => waterNeedByEnergy({ kcal: Number(menu.target_kcal), species: patient.species as Species, mlPerKcal: perKcal }))?.result ?? null;
    const kg = weights[0]?.weight_kg;
    if (!kg) return null;
    const perKg = menu.water_ml_per_kg === null ? undefined : Number(menu.water_ml_per_kg);
    return engine.calculate(() => waterNeedByWeight({ weightKg: kg, ...(perKg ? { mlPerKg: perKg } : {}) }))?.result ?? null;
  })();

  const raw = engine.calculate(
    () => shoppingList({ patientId: patient.id, lines: rows.map((row) => ({ foodId: row.foodId, name: ownerName(row.foodId), gramsPerDay: row.gramsPerDay })), factors: data.factors, days: 1 }),
    patient.id,
  )?.result;
  const weighRaw = raw?.rows.filter((row) => row.status === 'com_fator') ?? [];
  const groups = [...new Set(items.map((item) => data.index.byId.get(item.food_id)).filter((entry) => entry?.kind === 'alimento' && entry.group).map((entry) => entry!.group!))];
  const guide = engine.calculate(() => preparationGuide({ groups }))?.result ?? [];
  const guideList = (part: 'soaking' | 'cooking' | 'storage') =>
    guide.filter((entry) => entry[part]).map((entry) => (
      <li key={entry.group}>
        <strong>{t(entry.label)}:</strong> {t(entry[part]!)}
      </li>
    ));

  const planData = useMemo(() => {
    if (!engine.ready) return null;
    return (
      engine.calculate(
        () =>
          buildPlanData({
            patientId: patient.id,
            mealsPerDay: meals,
            items: rows.map((row) => {
              const entry = data.index.byId.get(row.foodId);
              return { foodId: row.foodId, name: ownerName(row.foodId), catalogName: catalogName(row.foodId), kind: entry?.kind ?? 'alimento', foodGroup: entry?.group ?? null, gramsPerDay: row.gramsPerDay, onceMeal: row.once, factor: data.factors[row.foodId] ?? null };
            }),
          }),
        patient.id,
      )?.result ?? null
    );
  }, [engine.ready, scale, once, names]); // eslint-disable-line react-hooks/exhaustive-deps

  const toggleOnce = async (foodId: string, checked: boolean) => {
    const next = checked ? [...new Set([...once, foodId])] : once.filter((id) => id !== foodId);
    setOnce(next);
    const saved = await saveOnceItems(clinicId, patient.id, menu.id, next);
    setOnceError(saved.error ? errorText(saved.error) : null);
  };

  return (
    <div className="pd-plan-print">
      <PrintToolbar>
        <PrintToolbarStart backTo={`/pacientes/${patient.id}/cardapios/${menu.id}`} backLabel={m('Voltar ao cardápio')} />
        <span className="pd-plan-models" role="group" aria-label={t('Modelo da impressão')}>
          {models.map((option) => (
            <Button key={option.value} aria-pressed={model === option.value} variant={model === option.value ? 'primary' : 'secondary'} onClick={() => chooseModel(option.value)}>
              {t(option.label)}
            </Button>
          ))}
        </span>
        <PrintHeaderCheck checked={header} onChange={setHeader} />
        {patient.photo_path ? <PrintCheck checked={photoShown} onChange={setPhotoShown} label={m('Foto do animal')} /> : null}
        <PrintCheck checked={dated} onChange={setDated} label={m('Data')} />
        <label className="pd-plan-print-days">
          {t('Dias')}{' '}
          <input inputMode="numeric" value={daysText} placeholder={String(menu.days)} onChange={(event) => setDaysText(digitsOnly(event.target.value, 3))} />
        </label>
        {model !== 'rotulo' ? <PrintCheck checked={technical} onChange={setTechnical} label={m('Incluir composição nutricional (versão técnica)')} /> : null}
        {model !== 'rotulo' && technical ? <PrintCheck checked={allNutrients} onChange={setAllNutrients} label={m('Incluir todos os nutrientes')} /> : null}
        {hasTarget ? <PrintCheck checked={recipeOnly} onChange={setRecipeOnly} label={m('Quantidades da receita (sem ajustar à meta)')} /> : null}
        {meals > 1 && items.length > 0 && (model === 'tutor' || model === 'receituario') ? (
          <details className="pd-plan-once pd-plan-single">
            <summary>{t('Itens em uma refeição só')} ({once.length})</summary>
            <p>{t('Marque o que é dado numa refeição só (ex.: um suplemento). Esses itens saem com a quantidade do dia inteira, sem dividir pelas {n} refeições. Os outros continuam divididos.', { n: meals })}</p>
            {items.map((item) => (
              <label key={item.food_id}>
                <input type="checkbox" disabled={!writes} checked={once.includes(item.food_id)} onChange={(event) => void toggleOnce(item.food_id, event.target.checked)} /> {ownerName(item.food_id)}
              </label>
            ))}
            {onceError ? <Alert tone="error">{onceError}</Alert> : null}
          </details>
        ) : null}
        {model !== 'rotulo' && model !== 'empresa' && items.length > 0 ? (
          <OwnerNamesEditor
            clinicId={clinicId}
            writes={writes}
            foods={[...new Set(items.map((item) => item.food_id))].map((foodId) => ({ foodId, catalogName: catalogName(foodId), ownerName: ownerName(foodId) }))}
            onSaved={(foodId) => void renamed(foodId)}
          />
        ) : null}
        {composition && model === 'tutor' ? (
          <SendToTutor
            compact
            clinicId={clinicId}
            patientId={patient.id}
            kind="cardapio"
            sourceId={menu.id}
            title={[t('Plano de alimentação'), menu.name, patient.name].join(' · ')}
            petName={patient.name}
            tutor={patient.tutors}
            clinicName={parts.clinic?.name ?? ''}
            plan={planData ?? undefined}
            autoSend={sendRequested()}
          />
        ) : null}
        <PrintButtons fileName={fileName} />
      </PrintToolbar>
      {composed?.error ? <Alert tone="error">{composed.error}</Alert> : null}
      <PrintSheet label={titles[model]}>
        <PrintHead clinic={parts.clinic} logoUrl={parts.logoUrl} shown={header} aside={model !== 'tutor' && dated ? formatDate(todayIso()) : undefined} />
        {photoShown && patient.photo_path && model !== 'tutor' && model !== 'rotulo' ? <PrintPhoto path={patient.photo_path} name={patient.name} /> : null}
        <h1>{t(titles[model])}</h1>
        <p className="pd-plan-print-name"><strong>{menu.name}</strong></p>
        {model === 'rotulo' || model === 'empresa' ? null : <PatientBox
          entries={[
            ...printPatientEntries(patient, weights[0], menu.weight_basis === 'meta' && menu.weight_used_kg ? Number(menu.weight_used_kg) : null).slice(0, 1),
            ...(dated && model === 'tutor' ? [{ label: m('Data'), value: formatDate(todayIso()) }] : []),
            ...printPatientEntries(patient, weights[0], menu.weight_basis === 'meta' && menu.weight_used_kg ? Number(menu.weight_used_kg) : null).slice(1),
          ]}
        />}
        {model === 'rotulo' ? (
          <LabelSheet
            clinicId={clinicId}
            patientId={patient.id}
            menuId={menu.id}
            writes={writes}
            initial={Object.keys(normalizeLabelInfo(menu.label_info)).length > 0 ? normalizeLabelInfo(menu.label_info) : labelStart(normalizeLabelInfo(data.previousLabel))}
            items={items.map((item) => ({ foodId: item.food_id, grams: item.grams, catalogName: catalogName(item.food_id), portugueseName: portugueseName(item.food_id), kind: data.index.byId.get(item.food_id)?.kind ?? 'alimento', values: data.values.get(item.food_id) ?? {} }))}
            composition={composition}
            species={patient.species as Species}
            lifeStage={patient.life_stage}
          />
        ) : model === 'empresa' ? (
          <CompanySheet
            days={days}
            name={catalogName}
            items={opened.items.filter((item) => item.grams > 0).map((item) => ({ foodId: item.food_id, gramsPerDay: item.grams * scale, pricePer100g: item.price_per_100g === null ? null : Number(item.price_per_100g) }))}
            distribution={composition ? engine.calculate(() => energyDistribution({ composition }), patient.id)?.result?.percent ?? null : null}
            facts={{
              patientName: patient.name,
              ownerName: patient.tutors?.full_name ?? null,
              currentKg: weights[0]?.weight_kg ?? null,
              idealKg: patient.ideal_weight_kg ? Number(patient.ideal_weight_kg) : null,
              goalKg: menu.weight_basis === 'meta' && menu.weight_used_kg ? Number(menu.weight_used_kg) : null,
              energyFactor: menu.energy_factor === null ? null : Number(menu.energy_factor),
              waterMl: waterMl,
              targetKcal: menu.target_kcal === null ? null : Number(menu.target_kcal),
              dayKcal,
              meals,
            }}
          />
        ) : model === 'compras' ? (
          <ShoppingSheet days={days} patientName={patient.name} items={opened.items.filter((item) => item.grams > 0).map((item) => ({ foodId: item.food_id, gramsPerDay: item.grams * scale, pricePer100g: item.price_per_100g === null ? null : Number(item.price_per_100g) }))} name={ownerName} catalogName={portugueseName} />
        ) : model === 'receituario' ? (
          <PrescriptionStyleSheet meals={meals} rows={rows} name={ownerName} />
        ) : (
          <>
        <h2>{t('Quantidade de cada alimento')}</h2>
        {portion?.result ? (
          <p>
            {t('Total de')} <strong>{t('{g} g por dia', { g: formatNumber(portion.result.gramsPerDay, 0) })}</strong>
            {meals > 1 ? <>, {t('divididos em')} {t('{n} refeições', { n: meals })} {t('de cerca de')} {amountText(portion.result.gramsPerMeal)}</> : null}.
            {days > 1 ? <> {t('Para')} {t('{n} dias', { n: days })}: {t('{total} no total.', { total: amountText(portion.result.gramsPerDay * days) })}</> : null}
          </p>
        ) : (
          <p>{recipeOnly ? t('Quantidades da receita, como estão no cardápio.') : t('Quantidades da receita (defina a meta de energia no cardápio para calcular a porção diária).')}</p>
        )}
        <table className="pd-plan-print-table">
          <thead>
            <tr>
              <th scope="col">{t('Alimento')}</th>
              <th scope="col">{t('Por dia')}</th>
              {meals > 1 ? <th scope="col">{t('Por refeição')}</th> : null}
              {days > 1 ? <th scope="col">{t('Para {n} dias', { n: days })}</th> : null}
            </tr>
          </thead>
          <tbody>
            {rows.map((row, at) => {
              const ml = engine.calculate(() => oilVolume({ foodName: portugueseName(row.foodId), grams: row.gramsPerDay }))?.result ?? null;
              return (
                <tr key={`${row.foodId}-${at}`}>
                  <td>{ownerName(row.foodId)}</td>
                  <td>
                    {amountText(row.gramsPerDay)}
                    {ml !== null ? ` (${oilText(ml)})` : ''}
                  </td>
                  {meals > 1 ? <td>{row.once ? t('{g} em 1 refeição', { g: amountText(row.gramsPerDay) }) : amountText(row.gramsPerDay / meals)}</td> : null}
                  {days > 1 ? <td>{amountText(row.gramsPerDay * days)}</td> : null}
                </tr>
              );
            })}
          </tbody>
          <tfoot>
            <tr>
              <th scope="row">{t('Total')}</th>
              <td>{amountText(totals.perDay)}</td>
              {meals > 1 ? <td>{amountText(totals.perMeal)}{totals.onceCount > 0 ? ` ${t('+ itens de 1 refeição')}` : ''}</td> : null}
              {days > 1 ? <td>{amountText(totals.perDay * days)}</td> : null}
            </tr>
          </tfoot>
        </table>
        {days > 1 && dayKcal > 0 ? <p>{t('Energia diária: {kcal} kcal.', { kcal: formatNumber(dayKcal, 0) })}</p> : null}
        {guideList('soaking').length > 0 ? (
          <section>
            <h2>{t('Antes de cozinhar: remolho')}</h2>
            <ul>{guideList('soaking')}</ul>
          </section>
        ) : null}
        {guideList('cooking').length > 0 ? (
          <section>
            <h2>{t('Tempo de cozimento')}</h2>
            <ul>{guideList('cooking')}</ul>
            <p className="pd-muted">{t('Tempos aproximados: dependem do tamanho dos pedaços e da panela.')}</p>
          </section>
        ) : null}
        {weighRaw.length > 0 ? (
          <section>
            <h2>{t('Quanto pesar cru (fator de cocção)')}</h2>
            <ul>
              {weighRaw.map((row) => (
                <li key={row.foodId}>
                  {row.name}: {amountText(row.readyGrams)} → {amountText(row.buyGrams ?? row.rawGrams ?? row.readyGrams)}
                </li>
              ))}
            </ul>
            <p className="pd-muted">{t('O fator de cocção é o peso pronto dividido pelo peso cru: mostra quanto o alimento cresce ou diminui ao cozinhar. Quantidades aproximadas; pese o alimento pronto para conferir.')}</p>
          </section>
        ) : null}
        {guideList('storage').length > 0 ? (
          <section>
            <h2>{t('Como guardar e descongelar')}</h2>
            <ul>{guideList('storage')}</ul>
          </section>
        ) : null}
          </>
        )}
        {technical && model !== 'rotulo' && composition ? (
          <TechnicalSection
            patientId={patient.id}
            species={patient.species as Species}
            diseases={patient.diseases}
            accepted={menu.disease_applied}
            composition={composition}
            scale={scale}
            profile={profile.data ?? null}
            allNutrients={allNutrients}
            target={target.data ?? null}
          />
        ) : null}
        {menu.notes?.trim() && model !== 'rotulo' ? (
          <section>
            <h2>{model === 'empresa' ? t('Observações') : t('Orientações')}</h2>
            <p className="pd-plan-print-notes">{menu.notes}</p>
          </section>
        ) : null}
        <SignatureFooter signer={parts.signer} />
      </PrintSheet>
    </div>
  );
}

export default function MenuPrintScreen({ params }: ScreenProps) {
  const { clinic, clinicId, print } = usePrintSession();
  const patientId = params.id ?? '';
  const menuId = params.menuId ?? '';
  const loaded = useAnswer(clinicId ? () => loadAll(clinicId, patientId, menuId) : null, [clinicId, patientId, menuId]);
  if (loaded.error) return <RecordLoadProblem pageClass="pd-plan-print" patientId={patientId} message={loaded.error} />;
  if (!loaded.data || !clinicId || print.waiting) return <Loading />;
  return <Sheet data={loaded.data} parts={print.parts} clinicId={clinicId} writes={clinic?.role !== 'auxiliar'} />;
}
