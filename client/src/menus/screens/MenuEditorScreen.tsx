// The menu editor: energy target, food picker, item list with grams and calories, Easy, and the
// save. Every figure comes from the engine; this screen only lays them out.
import { useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import {
  activityFactors,
  compose,
  plausibleWeight,
  legacyFactorEnergy,
  maintenanceEnergy,
  nerMultiple,
  restingEnergy,
  restrictionsHit,
  suggestedLegacyFactor,
  type Composition,
  type FoodMap,
  type PatientInput,
} from '../../engine';
import { errorText } from '../../errors/errorText';
import { foodsIndex, foodValues, invalidateFoods, resolveArchivedFoods, searchFoods, type FoodsIndex, type FoodValues } from '../../foods/foodsData';
import { localizeExplanation, markForTranslation as m, translate as t } from '../../i18n';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
import { patientSnapshot } from '../../records/patientSnapshot';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm, askText } from '../../ui/dialogs';
import { Field } from '../../ui/Field';
import { formatNumber, parseDecimal } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { navigateGuarded, useUnsavedChanges } from '../../ui/leaveGuard';
import { Loading } from '../../ui/Loading';
import { chooseProfile, energyModeAtOpening, factorAfterSwitch, profileChoices, profileStage, saveStateText, sharedGrams, targetStatus, type EnergyMode, type SaveState } from '../menuEditor';
import { dayFigures, easyToTarget, scaleToTotal, gramsFromPercentages, percentagesOf, percentSumOk, percentSumQuestion, portionScale, roundQuestion, roundToDay, type Amount, type Outcome } from '../quantities';
import { copyMenu, createCommercialProduct, deleteMenu, MenuLoadError, openMenu, patientMenus, type MenuListEntry, requirementChoices, saveMenu, type MenuRow, type OpenedMenu, type RequirementProfileOption } from '../menusData';
import '../menus.css';
import { adjustedGrams } from '../results/adjust';
import { MenuResults } from '../results/MenuResults';

interface Item {
  key: string;
  foodId: string;
  gramsText: string;
}

interface Loaded {
  patient: PagePatient;
  weights: PageWeight[];
  opened: OpenedMenu;
  index: FoodsIndex;
  values: Map<string, FoodValues>;
  profiles: RequirementProfileOption[];
  standard: string | null;
  others: MenuListEntry[];
}

const modes: { value: EnergyMode; label: string }[] = [
  { value: 'situacao', label: m('Pela situação do paciente (fórmula específica)') },
  { value: 'legado', label: m('Fator energia × peso (como no sistema antigo)') },
  { value: 'ner', label: m('NER × fator') },
  { value: 'manual', label: m('Digitar a meta') },
];

function percentTotalText(texts: string[]): string {
  const sum = texts.reduce((acc, text) => acc + (parseDecimal(text) ?? 0), 0);
  const shown = t('Total: {s}%', { s: formatNumber(sum, 1) });
  if (percentSumOk(sum)) return `${shown} ✓`;
  return sum < 100 ? `${shown} · ${t('faltam {n}%', { n: formatNumber(100 - sum, 1) })}` : `${shown} · ${t('passou {n}%', { n: formatNumber(sum - 100, 1) })}`;
}

let keys = 0;
const newKey = () => `i${++keys}`;
const gramsOf = (item: Item) => Math.max(0, parseDecimal(item.gramsText) ?? 0);
const gramsText = (grams: number) => formatNumber(grams, grams < 1 && grams > 0 ? 6 : 2).replace(/(,\d*?)0+$/, '$1').replace(/,$/, '');

async function loadAll(clinicId: string, patientId: string, menuId: string): Promise<{ data: Loaded | null; error: unknown }> {
  const page = await patientPage(clinicId, patientId);
  if (page.error) return { data: null, error: page.error };
  const opened = await openMenu(clinicId, patientId, menuId, page.data?.patient != null);
  if (opened.error || !opened.data) return { data: null, error: opened.error };
  const index = await foodsIndex(clinicId);
  if (index.error || !index.data) return { data: null, error: index.error };
  const resolved = await resolveArchivedFoods(index.data, opened.data.items.map((item) => item.food_id));
  const values = await foodValues(opened.data.items.map((item) => item.food_id));
  if (values.error || !values.data) return { data: null, error: values.error };
  const patient = page.data!.patient!;
  const [choices, others] = await Promise.all([requirementChoices(clinicId, patient.species), patientMenus(clinicId, patientId)]);
  if (choices.error || !choices.data) return { data: null, error: choices.error };
  return {
    data: { patient, weights: page.data!.weights, opened: opened.data, index: resolved.data ?? index.data, values: values.data, ...choices.data, others: others.data ?? [] },
    error: null,
  };
}

function Picker({ index, patientName, restrictions, onPick }: { index: FoodsIndex; patientName: string; restrictions: string[]; onPick(foodId: string): void }) {
  const engine = useEngine();
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const search = query.trim().length >= 2 && engine.ready ? searchFoods(index, query, {}, 80) : null;
  const found = search?.foods ?? [];
  const hits = (name: string) => (restrictions.length > 0 ? engine.calculate(() => restrictionsHit({ foodName: name, entries: restrictions }))?.result ?? [] : []);

  const pick = async (foodId: string, name: string) => {
    const hit = hits(name);
    if (hit.length > 0) {
      const question = t('{a} está nas restrições alimentares de {p} ({r}). Adicionar mesmo assim?', { a: name, p: patientName, r: hit.join(', ') });
      if (!(await askConfirm(question))) return;
    }
    onPick(foodId);
    setQuery('');
    setActive(0);
  };

  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown') setActive(Math.min(active + 1, found.length - 1));
    else if (event.key === 'ArrowUp') setActive(Math.max(active - 1, 0));
    else if (event.key === 'Escape') setQuery('');
    else if (event.key === 'Enter' && found[active]) void pick(found[active]!.id, found[active]!.name);
    else return;
    event.preventDefault();
  };

  return (
    <div className="pd-menu-picker">
      <Field label={t('Adicionar alimento')}>
        <input
          type="search"
          value={query}
          placeholder={t('Digite 2 letras ou mais')}
          onKeyDown={onKey}
          onChange={(event) => {
            setQuery(event.target.value);
            setActive(0);
          }}
        />
      </Field>
      {search && found.length === 0 ? <p className="pd-muted">{t('Nenhum alimento encontrado.')}</p> : null}
      {search?.approximate && found.length > 0 ? <p className="pd-muted">{t('Nenhum alimento tem todas essas palavras. Os mais parecidos:')}</p> : null}
      {found.length > 0 ? (
        <ul className="pd-menu-found" aria-label={t('Alimentos encontrados')}>
          {found.map((food, at) => (
            <li key={food.id}>
              <button type="button" className={at === active ? 'pd-menu-found-active' : undefined} onClick={() => void pick(food.id, food.name)}>
                {food.name}
                {hits(food.name).length > 0 ? <span className="pd-menu-restricted"> · {t('Restrito')}</span> : null}
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}

function RestrictionAlert({ patientName, restrictions, names }: { patientName: string; restrictions: string[]; names: string[] }) {
  const engine = useEngine();
  const conflicts = names
    .map((name) => ({ name, hit: engine.calculate(() => restrictionsHit({ foodName: name, entries: restrictions }))?.result ?? [] }))
    .filter((conflict) => conflict.hit.length > 0);
  return (
    <Alert tone={conflicts.length > 0 ? 'warn' : 'info'}>
      <strong>{t('Atenção: restrição alimentar de {p}', { p: patientName })}</strong>
      {conflicts.length > 0 ? (
        <ul>
          {conflicts.map((conflict) => (
            <li key={conflict.name}>{t('{a} (não pode: {r})', { a: conflict.name, r: conflict.hit.join(', ') })}</li>
          ))}
        </ul>
      ) : (
        <p>
          {t('Não pode comer:')} {restrictions.join(', ')}
        </p>
      )}
    </Alert>
  );
}

function Editor({ data, clinicId }: { data: Loaded; clinicId: string }) {
  const engine = useEngine();
  const { patient, weights, opened } = data;
  const [menu, setMenu] = useState<MenuRow>(opened.menu);
  const [values, setValues] = useState(data.values);
  const [items, setItems] = useState<Item[]>(() => opened.items.map((item) => ({ key: newKey(), foodId: item.food_id, gramsText: gramsText(item.grams) })));
  const snapshot: PatientInput | null = patientSnapshot(patient, weights);
  const latestKg = weights[0]?.weight_kg ?? null;
  const situation = snapshot ? engine.calculate(() => maintenanceEnergy({ patient: snapshot }), patient.id)?.result ?? null : null;
  const situationApplies = situation !== null && situation.energyFactor === undefined;
  const [mode, setMode] = useState<EnergyMode>(() =>
    energyModeAtOpening({ energyFactor: menu.energy_factor, targetKcal: menu.target_kcal, situationApplies }),
  );
  const defaultFactor = snapshot ? engine.calculate(() => suggestedLegacyFactor({ patient: snapshot }), patient.id)?.result?.factor ?? null : null;
  const [factorText, setFactorText] = useState(() => formatNumber(menu.energy_factor ?? defaultFactor ?? 95, 2));
  const [manualText, setManualText] = useState(() => (menu.target_kcal ? formatNumber(menu.target_kcal, 0) : ''));
  const restrictions = Array.isArray(patient.food_restrictions) ? patient.food_restrictions.filter((entry): entry is string => typeof entry === 'string') : [];
  const stage = profileStage(patient);
  const [profile] = useState(() => chooseProfile(data.profiles, stage, menu.requirement_profile_id, data.standard));
  const [profileId, setProfileId] = useState(profile.id);
  // A profile given at opening is a change: the print must not use another than the one shown.
  const [state, setState] = useState<SaveState>(profile.changed ? { kind: 'dirty' } : { kind: 'clean' });
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [name, setName] = useState(opened.menu.name);
  const [editingName, setEditingName] = useState(false);
  const [portionGrams, setPortionGrams] = useState<number | null>(opened.menu.portion_grams);
  const [percentMode, setPercentMode] = useState(false);
  const [percents, setPercents] = useState<Map<string, string>>(new Map());
  const dirty = state.kind === 'dirty' || state.kind === 'failed';
  const touch = () => setState({ kind: 'dirty' });

  const factor = parseDecimal(factorText);
  // The target of the mode and the working shown under "Conta da NEM:".
  const energy = useMemo((): { target: number | null; working: string | null } => {
    if (mode === 'manual') return { target: parseDecimal(manualText), working: null };
    if (!snapshot) return { target: null, working: null };
    const w = formatNumber(snapshot.currentWeightKg, 2);
    if (mode === 'situacao') {
      if (!situation) return { target: null, working: null };
      const k = Math.round(situation.maintenanceKcal);
      const s = localizeExplanation(situation.factorSource);
      return { target: k, working: t('{s} → {k} kcal/dia (peso {w} kg).', { s, k: formatNumber(k, 0), w: formatNumber(situation.weightUsedKg, 2) }) };
    }
    if (factor === null || !(factor > 0)) return { target: null, working: null };
    const f = formatNumber(factor, 2);
    if (mode === 'legado') {
      const legacy = engine.calculate(() => legacyFactorEnergy({ patient: snapshot, factor }), patient.id)?.result;
      if (!legacy) return { target: null, working: null };
      const k = Math.round(legacy.maintenanceKcal);
      return { target: k, working: t('{f} × {w} kg^{e} = {k} kcal/dia.', { f, w: formatNumber(legacy.weightUsedKg, 2), e: formatNumber(legacy.exponent, 2), k: formatNumber(k, 0) }) };
    }
    const resting = engine.calculate(() => restingEnergy({ weightKg: snapshot.currentWeightKg }))?.result;
    const k = engine.calculate(() => Math.round(nerMultiple({ weightKg: snapshot.currentWeightKg, multiplier: factor })))?.result ?? null;
    if (resting === undefined || resting === null || k === null) return { target: null, working: null };
    return { target: k, working: t('NER = 70 × {w} kg^0,75 = {n} kcal; × {f} = {k} kcal/dia.', { w, n: formatNumber(resting, 0), f, k: formatNumber(k, 0) }) };
  }, [mode, manualText, factor, engine.ready, situation?.maintenanceKcal]);
  const target = energy.target;

  // Opening in "situacao": the stored target follows the patient's current situation.
  useEffect(() => {
    if (mode !== 'situacao' || !situation || menu.target_kcal === null) return;
    const k = Math.round(situation.maintenanceKcal);
    if (Math.abs(k - menu.target_kcal) < 1) return;
    setNotice(t('Meta atualizada pela situação atual do paciente: {k} kcal ({s}).', { k: formatNumber(k, 0), s: localizeExplanation(situation.factorSource) }));
    setState({ kind: 'dirty' });
  }, [engine.ready]);

  const fromSituation = () => {
    if (!snapshot || !situation) return setNotice(t('Registre o peso do paciente para calcular.'));
    const k = formatNumber(Math.round(situation.maintenanceKcal), 0);
    const s = localizeExplanation(situation.factorSource);
    if (situation.energyFactor !== undefined) {
      setMode('legado');
      setFactorText(formatNumber(situation.energyFactor, 2));
      setNotice(t('Meta de {k} kcal: {s}.', { k, s }));
    } else {
      setMode('situacao');
      setNotice(t('Meta de {k} kcal pela fórmula: {s}. Fica guardada como NER × {f}.', { k, s, f: formatNumber(situation.factor, 3) }));
    }
    touch();
  };

  const foods: FoodMap = useMemo(() => {
    const map: FoodMap = {};
    for (const item of items) map[item.foodId] = { id: item.foodId, name: data.index.byId.get(item.foodId)?.name ?? '', per100g: values.get(item.foodId) ?? {} };
    return map;
  }, [items, values]);
  const atwater = menu.atwater === 'modificado' ? 'modificado' : 'padrao';
  const composeItems = (list: { foodId: string; grams: number }[]): Composition | null =>
    snapshot || patient
      ? engine.calculate(() => compose({ patient: snapshot ?? ({ id: patient.id } as PatientInput), menu: { id: menu.id, patientId: patient.id, items: list }, foods, options: { atwater } }))?.result ?? null
      : null;
  const whole = composeItems(items.map((item) => ({ foodId: item.foodId, grams: gramsOf(item) })));
  const recipeKcal = whole?.energyKcal ?? 0;
  const day =
    whole && whole.totalGrams > 0
      ? engine.calculate(() =>
          dayFigures(whole, {
            targetKcal: target,
            portionGrams,
            meals: menu.meals_per_day,
            weightKg: snapshot?.currentWeightKg ?? null,
            species: patient.species,
            mlPerKcal: menu.water_ml_per_kcal,
            mlPerKg: menu.water_ml_per_kg,
          }),
        )?.result ?? null
      : null;

  const save = async (): Promise<boolean> => {
    setBusy(true);
    const changes = {
      name: name.trim() || menu.name,
      target_kcal: target !== null && target > 0 ? target : null,
      energy_factor: mode === 'manual' ? null : mode === 'situacao' ? situation?.factor ?? null : factor,
      weight_basis: mode === 'manual' ? null : ('atual' as const),
      weight_used_kg: mode === 'manual' ? null : snapshot?.currentWeightKg ?? null,
      portion_grams: portionGrams !== null && portionGrams > 0 ? portionGrams : null,
      requirement_profile_id: profileId,
      supplement_pcts: menu.supplement_pcts,
      disease_applied: menu.disease_applied,
    };
    const answer = await saveMenu(clinicId, patient.id, menu.id, changes, items.map((item) => ({ food_id: item.foodId, grams: gramsOf(item), price_per_100g: null })));
    setBusy(false);
    if (answer.error) {
      setState({ kind: 'failed', message: errorText(answer.error) });
      return false;
    }
    setMenu({ ...menu, ...changes, updated_at: answer.data ?? menu.updated_at });
    setState({ kind: 'saved', at: new Date() });
    return true;
  };
  useUnsavedChanges({ dirty, save });

  // The row comes at once; its values follow (already held for foods the page has read).
  const addFood = async (foodId: string) => {
    setItems([{ key: newKey(), foodId, gramsText: '0' }, ...items]);
    touch();
    const read = await foodValues([foodId]);
    if (read.data) setValues((held) => new Map([...held, ...read.data!]));
  };

  const recipe = { patient: snapshot ?? ({ id: patient.id } as PatientInput), menuId: menu.id, foods, atwater } as const;
  const amounts = (): Amount[] =>
    items.map((item) => {
      const food = data.index.byId.get(item.foodId);
      const supplement = food?.kind === 'suplemento';
      // Fats and seasonings keep their small amounts unless chosen otherwise.
      const rounds = !supplement && food?.group !== 'gorduras' && food?.group !== 'temperos';
      return { key: item.key, foodId: item.foodId, grams: gramsOf(item), supplement, rounds };
    });
  // The recipe becomes the day's portion, except when only its total weight changes.
  const apply = (outcome: Outcome | null | undefined, error?: string | null, recipeIsDay = true) => {
    if (error) return setNotice(error);
    if (!outcome) return;
    if (outcome.kind === 'error') return setNotice(outcome.message);
    const grams = new Map(outcome.amounts.map((a) => [a.key, a.grams]));
    setItems(items.map((item) => ({ ...item, gramsText: gramsText(grams.get(item.key) ?? gramsOf(item)) })));
    setPortionGrams(recipeIsDay ? outcome.totalGrams : null);
    setPercentMode(false);
    setNotice(outcome.message);
    touch();
  };

  const easy = async () => {
    setNotice(null);
    if (target === null || !(target > 0)) {
      setNotice(t('Informe a meta de energia em Parâmetros para ajustar.'));
      return;
    }
    const shared = sharedGrams(items.map(gramsOf));
    if (shared !== null) {
      const question = t(
        'Todos os alimentos estão com a mesma quantidade ({g} g). O Easy não escolhe quanto vai de cada um: ele aumenta ou diminui todos na mesma proporção até as calorias baterem com a meta, então todos continuarão iguais. Para uma receita equilibrada, coloque antes as quantidades na proporção que você quer (ex.: mais carne, menos legumes) e depois clique em Easy. Ajustar mesmo assim?',
        { g: gramsText(shared) },
      );
      if (!(await askConfirm(question))) return;
    }
    const answer = engine.calculate(() => easyToTarget(recipe, amounts(), target));
    apply(answer?.result, answer?.error);
  };

  const startPercent = () => {
    const shares = percentagesOf(amounts());
    setPercents(new Map(items.map((item, at) => [item.key, formatNumber(shares[at] ?? 0, 1)])));
    setPercentMode(true);
  };

  const gramsFromPercent = async () => {
    setNotice(null);
    const shares = items.map((item) => ({ key: item.key, foodId: item.foodId, grams: Math.max(0, parseDecimal(percents.get(item.key)) ?? 0) }));
    const question = percentSumQuestion(shares.map((share) => share.grams));
    if (question && target !== null && target > 0 && !(await askConfirm(question))) return;
    const answer = engine.calculate(() => gramsFromPercentages(recipe, shares, target));
    apply(answer?.result, answer?.error);
  };

  const scaleTotal = async (wanted: number | null) => {
    setNotice(null);
    const answer = engine.calculate(() => scaleToTotal(recipe, amounts(), wanted));
    apply(answer?.result, answer?.error, false);
  };

  const otherTotal = async () => {
    const typed = await askText(t('Peso total do cardápio'), '', { unit: 'g', numeric: true, hint: t('As quantidades mudam todas na mesma proporção.') });
    if (typed === null) return;
    await scaleTotal(parseDecimal(typed));
  };

  const round = async () => {
    setNotice(null);
    const current = amounts();
    const scale = engine.calculate(() => portionScale(recipe, current, target, portionGrams, menu.meals_per_day));
    if (!scale?.result) return setNotice(scale?.error ?? null);
    const question = roundQuestion(scale.result, target, recipeKcal);
    if (question && !(await askConfirm(question))) return;
    const answer = engine.calculate(() => roundToDay(recipe, current, scale.result, target));
    apply(answer?.result, answer?.error);
  };

  const duplicate = async () => {
    if (dirty && !(await save())) return;
    const copy = await copyMenu(menu.id, 'copia', patient.id, null);
    if (copy.error || !copy.data) {
      setState({ kind: 'failed', message: errorText(copy.error) });
      return;
    }
    navigate(`/pacientes/${patient.id}/cardapios/${copy.data.id}`);
  };

  const remove = async () => {
    if (!(await askConfirm(t('Excluir o cardápio "{n}"? Não dá para desfazer.', { n: menu.name }), { danger: true, ok: t('Excluir') }))) return;
    const answer = await deleteMenu(clinicId, menu.id);
    if (answer.error) return setState({ kind: 'failed', message: errorText(answer.error) });
    setState({ kind: 'clean' });
    navigate(`/pacientes/${patient.id}`);
  };

  const saveAsTemplate = async () => {
    const name = await askText(t('Nome do modelo (ex.: Renal fase 1 com frango)'), '', { ok: t('Salvar modelo') });
    if (!name?.trim()) return;
    if (dirty && !(await save())) return;
    const copy = await copyMenu(menu.id, 'como_modelo', null, name.trim());
    if (copy.error) return setState({ kind: 'failed', message: errorText(copy.error) });
    setNotice(t('Modelo "{n}" salvo. Ele aparece em "Novo cardápio" de qualquer paciente.', { n: name.trim() }));
  };

  const createProduct = async () => {
    if (!whole || !(whole.totalGrams > 0)) return setNotice(t('Coloque as quantidades dos alimentos antes de criar o produto.'));
    const name = await askText(t('Nome do produto comercial (ex.: Frango com arroz congelado)'), '', {
      ok: t('Criar produto'),
      hint: t('O produto guarda a composição desta receita. Mudar o cardápio depois não muda o produto.'),
    });
    if (!name?.trim()) return;
    if (dirty && !(await save())) return;
    const nutrients = { ...whole.per100gAsFed, ...(whole.energyKcal > 0 ? { energia: (whole.energyKcal / whole.totalGrams) * 100 } : {}) };
    const created = await createCommercialProduct(menu.id, name.trim(), nutrients);
    if (created.error) return setState({ kind: 'failed', message: errorText(created.error) });
    invalidateFoods(clinicId);
    setNotice(t('Produto comercial "{n}" criado. Ele aparece na busca de alimentos (tipo "Produtos comerciais da clínica") e em "Novo cardápio".', { n: name.trim() }));
  };

  const move = (at: number, by: number) => {
    const next = [...items];
    const [taken] = next.splice(at, 1);
    next.splice(at + by, 0, taken!);
    setItems(next);
    touch();
  };

  return (
    <div className="pd-menu-editor">
      <header className="pd-menu-header">
        {editingName ? (
          <Field label={t('Nome do cardápio')}>
            <input
              autoFocus
              value={name}
              onChange={(event) => { setName(event.target.value); touch(); }}
              onBlur={() => setEditingName(false)}
              onKeyDown={(event) => { if (event.key === 'Enter' || event.key === 'Escape') setEditingName(false); }}
            />
          </Field>
        ) : (
          <h1>
            <button type="button" className="pd-menu-name" title={t('clique no nome para mudar')} onClick={() => setEditingName(true)}>
              {name.trim() || menu.name} <span aria-hidden="true">✎</span>
            </button>
          </h1>
        )}
        {data.others.length >= 2 ? (
          <label className="pd-menu-switcher">
            <span className="pd-visually-hidden">{t('Outros cardápios do paciente')}</span>
            <select aria-label={t('Outros cardápios do paciente')} value={menu.id} onChange={(event) => void navigateGuarded(`/pacientes/${patient.id}/cardapios/${event.target.value}`)}>
              {data.others.map((other) => (
                <option key={other.id} value={other.id}>{other.name}</option>
              ))}
            </select>
          </label>
        ) : null}
        <span className="pd-menu-state" role="status">
          {saveStateText(state)}
        </span>
        <Button variant="primary" busy={busy} disabled={!dirty} onClick={() => void save()}>
          {t('Salvar cardápio')}
        </Button>
        <Button disabled={items.length === 0} onClick={() => void duplicate()}>
          {t('Duplicar')}
        </Button>
        <Button disabled={items.length === 0} onClick={() => void saveAsTemplate()}>
          {t('Salvar como modelo')}
        </Button>
        <Button disabled={items.length === 0} onClick={() => void createProduct()}>
          {t('Criar produto comercial')}
        </Button>
        <Button variant="danger" onClick={() => void remove()}>
          {t('Excluir')}
        </Button>
        <Button onClick={() => void navigateGuarded(`/pacientes/${patient.id}`)}>{t('← Voltar ao paciente')}</Button>
      </header>
      {engine.loadError ? <Alert tone="error">{engine.loadError}</Alert> : null}
      {latestKg !== null && engine.calculate(() => plausibleWeight({ species: patient.species, weightKg: latestKg }))?.result ? (
        <Alert tone="error">
          {t('O peso atual ({w} kg) não é possível e deixa a energia e a água errados. Provavelmente foi digitado em gramas. Registre o peso correto em kg (ex.: 4,3) e apague o errado na lista de pesos.', { w: formatNumber(latestKg, 3) })}
        </Alert>
      ) : null}
      {notice ? <Alert tone="warn">{notice}</Alert> : null}
      {whole && whole.missingFoods.length > 0 ? (
        <Alert tone="warn">
          {t('Alimentos que não puderam ser lidos e ficam fora das contas: {n}.', { n: whole.missingFoods.map((id) => data.index.byId.get(id)?.name ?? id).join(', ') })}
        </Alert>
      ) : null}
      <Card title={m('Parâmetros')}>
        <Field label={t('Como calcular a meta de energia')}>
          <select
            value={mode}
            onChange={(event) => {
              const next = event.target.value as EnergyMode;
              const kept = factorAfterSwitch(next, factor, defaultFactor);
              if (kept !== null) setFactorText(formatNumber(kept, 2));
              setMode(next);
              touch();
            }}
          >
            {modes
              .filter((option) => option.value !== 'situacao' || situationApplies)
              .map((option) => (
                <option key={option.value} value={option.value}>
                  {t(option.label)}
                </option>
              ))}
          </select>
        </Field>
        {mode === 'legado' || mode === 'ner' ? (
          <Field label={mode === 'legado' ? t('Fator energia (kcal)') : t('Fator (× NER)')}>
            <input inputMode="decimal" value={factorText} onChange={(event) => { setFactorText(event.target.value); touch(); }} />
          </Field>
        ) : null}
        {mode === 'legado' ? (
          <Field label={t('Sugerir fator (tabelas do Prof. Velmo)')}>
            <select
              value=""
              onChange={(event) => {
                if (!event.target.value) return;
                setFactorText(formatNumber(Number(event.target.value), 2));
                touch();
              }}
            >
              <option value="">{t('Escolha a idade ou a atividade…')}</option>
              {(engine.calculate(() => activityFactors({ species: patient.species }))?.result ?? []).map((option) => (
                <option key={option.id} value={option.value}>
                  {localizeExplanation(option.label)}
                </option>
              ))}
            </select>
          </Field>
        ) : null}
        <Field label={t('Exigências nutricionais')}>
          <select value={profileId ?? ''} onChange={(event) => { setProfileId(event.target.value || null); touch(); }}>
            {profileChoices(data.profiles, stage).map((option) => (
              <option key={option.id} value={option.id}>
                {option.name}
              </option>
            ))}
          </select>
        </Field>
        <Field label={t('Meta de energia (kcal/dia)')}>
          <input
            inputMode="decimal"
            readOnly={mode !== 'manual'}
            value={mode === 'manual' ? manualText : target !== null ? formatNumber(target, 0) : ''}
            onChange={(event) => { setManualText(event.target.value); touch(); }}
          />
        </Field>
        {energy.working ? (
          <p className="pd-menu-working">
            <strong>{t('Conta da NEM:')}</strong> {energy.working}
          </p>
        ) : null}
        {mode !== 'situacao' ? (
          <Button title={t('Filhote em crescimento, gestante, lactante, gato obeso...')} onClick={fromSituation}>
            {t('Calcular pela situação do paciente')}
          </Button>
        ) : null}
      </Card>
      <Card title="Alimentos">
        {restrictions.length > 0 ? <RestrictionAlert patientName={patient.name} restrictions={restrictions} names={items.map((item) => data.index.byId.get(item.foodId)?.name ?? '')} /> : null}
        <Picker index={data.index} patientName={patient.name} restrictions={restrictions} onPick={(id) => void addFood(id)} />
        <table className="pd-menu-items">
          <thead>
            <tr>
              <th>{t('Alimento')}</th>
              <th>{percentMode ? t('Receita (%)') : t('Receita (g)')}</th>
              <th>{t('kcal (receita)')}</th>
              <th><span className="pd-visually-hidden">{t('Ações')}</span></th>
            </tr>
          </thead>
          <tbody>
            {items.map((item, at) => {
              const food = data.index.byId.get(item.foodId);
              const one = composeItems([{ foodId: item.foodId, grams: gramsOf(item) }]);
              const macro = (code: string) => (one && one.totals[code] !== undefined ? formatNumber(one.totals[code], 1) : t('sem dado'));
              return (
                <tr key={item.key} data-food={food?.name_pt ?? item.foodId}>
                  <td>
                    <div>{food?.name ?? t('(alimento removido)')}</div>
                    <div className="pd-muted">{t('P {p} · G {f} · C {c}', { p: macro('proteina'), f: macro('gordura_total'), c: macro('carboidrato') })}</div>
                  </td>
                  <td>
                    {percentMode ? (
                      <input
                        aria-label={t('Receita (%) de {n}', { n: food?.name ?? '' })}
                        inputMode="decimal"
                        value={percents.get(item.key) ?? ''}
                        onChange={(event) => setPercents(new Map([...percents, [item.key, event.target.value]]))}
                      />
                    ) : (
                      <input
                        aria-label={t('Receita (g) de {n}', { n: food?.name ?? '' })}
                        inputMode="decimal"
                        value={item.gramsText}
                        autoFocus={at === 0 && item.gramsText === '0'}
                        onFocus={(event) => event.target.select()}
                        onChange={(event) => {
                          setItems(items.map((other) => (other.key === item.key ? { ...other, gramsText: event.target.value } : other)));
                          touch();
                        }}
                      />
                    )}
                  </td>
                  <td className="pd-menu-kcal">{formatNumber(one?.energyKcal ?? 0, 0)}</td>
                  <td>
                    <Button aria-label={t('Subir')} disabled={at === 0} onClick={() => move(at, -1)}>↑</Button>
                    <Button aria-label={t('Descer')} disabled={at === items.length - 1} onClick={() => move(at, 1)}>↓</Button>
                    <Button aria-label={t('Remover')} onClick={() => { setItems(items.filter((other) => other.key !== item.key)); touch(); }}>×</Button>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
        {items.length === 0 ? <p className="pd-muted">{t('Busque e adicione os alimentos acima.')}</p> : null}
        <div className="pd-menu-quantity">
          <Button aria-pressed={!percentMode} onClick={() => setPercentMode(false)}>g</Button>
          <Button aria-pressed={percentMode} disabled={items.length === 0} onClick={startPercent}>%</Button>
          {percentMode ? (
            <>
              <span className="pd-menu-percent-total">{percentTotalText([...percents.values()])}</span>
              <Button variant="primary" onClick={() => void gramsFromPercent()}>{t('Calcular as gramas')}</Button>
            </>
          ) : null}
        </div>
      </Card>
      <Card title={m('Energia e porção')}>
        {recipeKcal > 0 ? (
          <>
            <p className="pd-menu-kpi">
              <strong>{t('Calorias da receita')}</strong> <span className="pd-menu-total">{formatNumber(recipeKcal, 0)}</span>{' '}
              <span className="pd-menu-status">{targetStatus(recipeKcal, target)}</span>
            </p>
            <p>
              <strong>{t('Meta')}</strong> {target !== null ? `${formatNumber(target, 0)} ${t('kcal/dia')}` : '—'}
            </p>
          </>
        ) : (
          <p className="pd-muted">{t('Adicione alimentos com proteína, gordura ou carboidrato cadastrados.')}</p>
        )}
        <Button title={t('Ajusta os alimentos, na mesma proporção, para as calorias baterem com a meta (os suplementos ficam com a mesma quantidade)')} disabled={items.length === 0} onClick={() => void easy()}>
          {t('Easy')}
        </Button>{' '}
        <Button title={t('Deixa a receita igual à porção do dia, arredondada como sai na impressão (gramas inteiros acima de 10 g; décimos abaixo)')} disabled={items.length === 0} onClick={() => void round()}>
          {t('Arredondar')}
        </Button>
        <Button disabled={items.length === 0} onClick={() => void scaleTotal(1000)}>
          {t('Receita de 1 kg')}
        </Button>{' '}
        <Button disabled={items.length === 0} onClick={() => void otherTotal()}>
          {t('Outro peso total')}
        </Button>
        {portionGrams !== null ? <p className="pd-muted">{t('Porção diária: {g} g por dia', { g: formatNumber(portionGrams, 0) })}</p> : null}
      </Card>
      {day && whole ? (
        <Card title={m('Porção, densidade e água')}>
          <dl className="pd-menu-day">
            <dt>{day.fixed ? `${t('Porção diária')} (${t('fixa')})` : t('Porção diária')}</dt>
            <dd>
              {formatNumber(day.gramsPerDay, 0)} {t('g/dia')} · {t('{g} g por refeição', { g: formatNumber(day.gramsPerMeal, 0) })}
            </dd>
            <dt>{t('Densidade')}</dt>
            <dd>{day.density !== null ? `${formatNumber(day.density, 0)} ${t('kcal em 100 g')}` : '—'}</dd>
            <dt>{t('Necessidade hídrica')}</dt>
            <dd>
              {day.waterNeedMl !== null ? `${formatNumber(day.waterNeedMl, 0)} ${t('ml/dia')}` : '—'}
              {day.dayMoistureMl !== null ? ` · ${t('a porção do dia traz {v} ml', { v: formatNumber(day.dayMoistureMl, 0) })}` : ''}
              {day.recipeMoistureMl !== null && Math.abs(day.scale - 1) > 1e-9 ? ` · ${t('a receita inteira traz {v} ml', { v: formatNumber(day.recipeMoistureMl, 0) })}` : ''}
            </dd>
          </dl>
          {day.offerMl !== null ? <p><strong>{t('Oferecer {v} ml de água por dia', { v: formatNumber(day.offerMl, 0) })}</strong></p> : null}
          <p className="pd-muted">
            {t('Receita: {g} g e {k} kcal (Atwater {a}).', { g: formatNumber(whole.totalGrams, 0), k: formatNumber(whole.energyKcal, 0), a: atwater === 'padrao' ? t('padrão') : t('modificado') })}{' '}
            {whole.totals.umidade !== undefined ? t('Matéria seca: {g} g', { g: formatNumber(whole.dryMatterGrams, 1) }) : `${t('Matéria seca: {g} g', { g: '—' })} ${t('(sem dado de umidade)')}`}
          </p>
        </Card>
      ) : null}
      <MenuResults
        clinicId={clinicId}
        index={data.index}
        onAddFood={(foodId) => void addFood(foodId)}
        patient={patient}
        menu={{ ...menu, requirement_profile_id: profileId }}
        weightKg={latestKg}
        profileName={data.profiles.find((option) => option.id === profileId)?.name ?? ''}
        composition={whole}
        dayKcal={day?.dayKcal ?? null}
        foods={foods}
        items={items.map((item) => ({ foodId: item.foodId, grams: gramsOf(item) }))}
        onPctsChange={(next) => { setMenu((held) => ({ ...held, supplement_pcts: next as MenuRow['supplement_pcts'] })); touch(); }}
        onDiseaseAppliedChange={(codes) => { setMenu((held) => ({ ...held, disease_applied: codes })); touch(); }}
        onAdjust={(foodId, change) => {
          const next = adjustedGrams(items, gramsOf, foodId, change);
          if (!next) return;
          setItems(next.at === null ? [...items, { key: newKey(), foodId, gramsText: gramsText(next.grams) }] : items.map((item, at) => (at === next.at ? { ...item, gramsText: gramsText(next.grams) } : item)));
          touch();
        }}
        save={save}
      />
    </div>
  );
}

export default function MenuEditorScreen({ params }: ScreenProps) {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const patientId = params.id ?? '';
  const menuId = params.menuId ?? '';
  const [answer, setAnswer] = useState<{ data: Loaded | null; error: unknown } | null>(null);
  useEffect(() => {
    if (!clinicId) return;
    let current = true;
    setAnswer(null);
    void loadAll(clinicId, patientId, menuId).then((loaded) => { if (current) setAnswer(loaded); }, (error: unknown) => { if (current) setAnswer({ data: null, error }); });
    return () => { current = false; };
  }, [clinicId, patientId, menuId]);
  if (!clinicId || !answer) return <Loading />;
  if (!answer.data) {
    const message = answer.error instanceof MenuLoadError ? t(answer.error.message) : errorText(answer.error);
    return (
      <div className="pd-menu-editor">
        <Alert tone="error">{message}</Alert>
        <Button onClick={() => navigate(`/pacientes/${patientId}`)}>{t('← Voltar ao paciente')}</Button>
      </div>
    );
  }
  return <Editor key={menuId} data={answer.data} clinicId={clinicId} />;
}
