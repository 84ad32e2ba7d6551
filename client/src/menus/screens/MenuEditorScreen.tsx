// The menu editor: holds the open menu's state and its actions, and lays out the panels
// (components in ../editor). Every figure comes from the engine.
import { useEffect, useMemo, useRef, useState } from 'react';
import { compose, composeKeyed, isBelowObesityReference, obesityReference, plausibleWeight, type Composition, type FoodMap, type PatientInput } from '../../engine';
import { errorText } from '../../errors/errorText';
import { foodValues, invalidateFoods } from '../../foods/foodsData';
import { translate as t } from '../../i18n';
import { patientSnapshot } from '../../records/patientSnapshot';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { useSpecialties } from '../../account/useSpecialties';
import { specialties } from '../../patients/labels';
import type { Json } from '../../backend/generated';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { askConfirm, askText } from '../../ui/dialogs';
import { formatNumber, parseDecimal } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useUnsavedChanges } from '../../ui/leaveGuard';
import { Loading } from '../../ui/Loading';
import { chooseProfile, profileChoices, profileStage, saveRefusal, sharedGrams, wantsObesityReference, type SaveState } from '../menuEditor';
import { copyMenu, createCommercialProduct, deleteMenu, MenuLoadError, saveMenu, type MenuRow } from '../menusData';
import { fixedPortionMessage, followedPortion, portionTyped, recipeIsDayAtOpening } from '../portion';
import { roundingChoice, roundingKey } from '../itemList';
import { readLocal, writeLocal } from '../../platform/storage';
import { daysValue, distributionTarget, waterAtOpening, waterColumns, type WaterTexts } from '../parameters';
import { dayFigures, easyToTarget, gramsFromPercentages, percentagesOf, percentSumQuestion, portionScale, roundQuestion, roundToDay, scaleToTotal, type Amount, type Outcome } from '../quantities';
import { gramsOf, gramsText, newKey, priceOf, priceText, type Item } from '../editor/editorItems';
import type { MenuEditorView } from '../editor/editorView';
import { EnergyPortionPanel } from '../editor/EnergyPortionPanel';
import { ItemsCard } from '../editor/ItemsCard';
import { loadMenuEditor, type Loaded } from '../editor/loadMenuEditor';
import { MenuHeader } from '../editor/MenuHeader';
import { RoundingChoice } from '../editor/RoundingChoice';
import { ParametersCard } from '../editor/ParametersCard';
import { PortionWaterPanel } from '../editor/PortionWaterPanel';
import { useClosedOnLeave } from '../editor/useClosedOnLeave';
import { useEnergyTarget } from '../editor/useEnergyTarget';
import '../menus.css';
import { adjustedGrams } from '../results/adjust';
import { MenuResults } from '../results/MenuResults';

function Editor({ data, clinicId, userId }: { data: Loaded; clinicId: string; userId: string | null }) {
  const engine = useEngine();
  const { patient, weights, opened } = data;
  const [menu, setMenu] = useState<MenuRow>(opened.menu);
  const [values, setValues] = useState(data.values);
  const [items, setItems] = useState<Item[]>(() => opened.items.map((item) => ({ key: newKey(), foodId: item.food_id, gramsText: gramsText(item.grams), priceText: priceText(item.price_per_100g === null ? null : Number(item.price_per_100g)) })));
  const snapshot: PatientInput | null = patientSnapshot(patient, weights);
  const latestKg = weights[0]?.weight_kg ?? null;
  const restrictions = Array.isArray(patient.food_restrictions) ? patient.food_restrictions.filter((entry): entry is string => typeof entry === 'string') : [];
  const stage = profileStage(patient);
  const [profile] = useState(() => chooseProfile(data.profiles, stage, menu.requirement_profile_id, data.standard));
  const [profileId, setProfileId] = useState(profile.id);
  // A profile given at opening is a change: the print must not use another than the one shown.
  const [state, setState] = useState<SaveState>(profile.changed ? { kind: 'dirty' } : { kind: 'clean' });
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [name, setName] = useState(opened.menu.name);
  const [portionGrams, setPortionGrams] = useState<number | null>(opened.menu.portion_grams);
  const [recipeIsDay, setRecipeIsDay] = useState(() => recipeIsDayAtOpening(opened.menu.portion_grams, opened.items.reduce((sum, item) => sum + Number(item.grams), 0)));
  const [percentMode, setPercentMode] = useState(false);
  const [showPrices, setShowPrices] = useState(() => opened.items.some((item) => item.price_per_100g !== null));
  const [percents, setPercents] = useState<Map<string, string>>(new Map());
  const [daysText, setDaysText] = useState(() => String(opened.menu.days));
  const [water, setWater] = useState<WaterTexts>(() => waterAtOpening(opened.menu, patient.species));
  const waterSaved = waterColumns(water, patient.species);
  const distribution = distributionTarget(menu.custom_distribution, menu.pathology_id, data.pathologies);
  const own = useSpecialties(userId).codes;
  const specialtyWords = specialties.filter((specialty) => own.includes(specialty.code)).flatMap((specialty) => [t(specialty.label), specialty.label, ...specialty.groups]);
  const diseaseCodes = Array.isArray(patient.diseases) ? patient.diseases.filter((code): code is string => typeof code === 'string') : [];
  const dirty = state.kind === 'dirty' || state.kind === 'failed';
  const touch = () => setState({ kind: 'dirty' });
  // The nutrient table keeps the typed percentages itself; the editor only needs them to save,
  // so a "%" keystroke does not redraw the whole editor.
  const typedPcts = useRef<{ value: MenuRow['supplement_pcts'] } | null>(null);
  const currentPcts = typedPcts.current ? typedPcts.current.value : menu.supplement_pcts;
  const energy = useEnergyTarget(engine, patient, snapshot, menu, (said) => {
    if (said) setNotice(said);
    touch();
  });
  const { mode, target, factor, situation } = energy;
  // The obesity reference column of the nutrient table: the reference energy, or why it is missing.
  const obesity =
    snapshot && wantsObesityReference({ species: patient.species, mode, factor, situationSource: situation?.factorSource ?? null, isObesityFactor: (value) => engine.calculate(() => isBelowObesityReference({ value }))?.result === true })
      ? engine.calculate(() => obesityReference({ patient: snapshot }), patient.id)
      : null;

  const foods: FoodMap = useMemo(() => {
    const map: FoodMap = {};
    for (const item of items) map[item.foodId] = { id: item.foodId, name: data.index.byId.get(item.foodId)?.name ?? '', per100g: values.get(item.foodId) ?? {} };
    return map;
  }, [items, values]);
  const atwater = menu.atwater === 'modificado' ? 'modificado' : 'padrao';
  const enginePatient = snapshot ?? ({ id: patient.id } as PatientInput);
  // Each item row shows its own food's figures: composed with that food alone and kept until the
  // foods or the energy factors change, so a keystroke elsewhere (a "%" of the nutrient table)
  // does not compose every row again.
  const itemFigures = useMemo(() => new Map<string, Composition | null>(), [foods, atwater, engine.ready, JSON.stringify(enginePatient)]); // eslint-disable-line react-hooks/exhaustive-deps
  const composeOne = (foodId: string, grams: number): Composition | null => {
    const key = `${foodId}|${grams}`;
    if (!itemFigures.has(key)) {
      const food = foods[foodId];
      const one = food ? { [foodId]: food } : foods;
      itemFigures.set(key, engine.calculate(() => compose({ patient: enginePatient, menu: { id: menu.id, patientId: patient.id, items: [{ foodId, grams }] }, foods: one, options: { atwater } }))?.result ?? null);
    }
    return itemFigures.get(key) ?? null;
  };
  // The whole menu is composed under its key: the engine keeps it for the result panels' calls,
  // which then send neither the menu nor its composition back.
  // Composed again only when what it is made of changes: a "%" keystroke in the nutrient table
  // re-renders the editor, and a new composition object would redo every result panel.
  const sessionKey = menu.id;
  const wholeItems = items.map((item) => ({ foodId: item.foodId, grams: gramsOf(item) }));
  const whole = useMemo(
    () =>
      engine.calculate(() =>
        composeKeyed(sessionKey, {
          patient: enginePatient,
          menu: { id: menu.id, patientId: patient.id, items: wholeItems },
          foods,
          options: { atwater },
        }),
      )?.result ?? null,
    [engine.ready, sessionKey, patient.id, foods, atwater, JSON.stringify(enginePatient), JSON.stringify(wholeItems)], // eslint-disable-line react-hooks/exhaustive-deps
  );
  useClosedOnLeave(engine, sessionKey);
  const recipeKcal = whole?.energyKcal ?? 0;
  const daySettings = {
    targetKcal: target,
    portionGrams,
    meals: menu.meals_per_day,
    weightKg: snapshot?.currentWeightKg ?? null,
    species: patient.species,
    mlPerKcal: waterSaved.water_ml_per_kcal,
    mlPerKg: waterSaved.water_ml_per_kg,
  };
  const day = useMemo(
    () => (whole && whole.totalGrams > 0 ? engine.calculate(() => dayFigures(whole, daySettings))?.result ?? null : null),
    [whole, JSON.stringify(daySettings)], // eslint-disable-line react-hooks/exhaustive-deps
  );

  // While the recipe is the day, the portion follows the recipe's total.
  const recipeGrams = items.reduce((sum, item) => sum + gramsOf(item), 0);
  useEffect(() => {
    if (!recipeIsDay) return;
    const next = followedPortion(portionGrams, recipeGrams);
    if (next !== null) setPortionGrams(next);
  }, [recipeIsDay, recipeGrams]);

  const recipeAsDay = (on: boolean) => {
    setRecipeIsDay(on);
    setPortionGrams(on ? Math.round(recipeGrams * 100) / 100 : null);
    setNotice(on ? t('A receita é a quantidade do dia: o que você digitar é o que sai na impressão.') : t('O dia volta a ser ajustado à meta de energia (coluna "Por dia").'));
    touch();
  };

  const dailyPortion = async () => {
    const hint = t('A receita inteira tem {g} g e {k} kcal. A meta de energia continua a dos Parâmetros. Deixe vazio para a porção voltar a seguir a meta.', {
      g: formatNumber(recipeGrams, 0),
      k: formatNumber(recipeKcal, 0),
    });
    const typed = await askText(t('Porção diária'), portionGrams !== null ? formatNumber(portionGrams, 2) : '', { unit: t('g por dia'), numeric: true, hint });
    if (typed === null) return;
    const answer = portionTyped(typed, recipeGrams);
    if (answer.kind === 'invalid') return setNotice(answer.message);
    touch();
    if (answer.kind === 'follow') {
      setPortionGrams(null);
      setRecipeIsDay(false);
      return setNotice(answer.message);
    }
    setPortionGrams(answer.grams);
    setRecipeIsDay(answer.recipeIsDay);
    const scale = engine.calculate(() => portionScale(recipe, amounts(), null, answer.grams, menu.meals_per_day))?.result ?? 1;
    setNotice(fixedPortionMessage(answer.grams, recipeKcal * scale, target));
  };

  const save = async (): Promise<boolean> => {
    const refused = saveRefusal(items.map((item) => ({ name: data.index.byId.get(item.foodId)?.name ?? t('(alimento removido)'), gramsText: item.gramsText })), name);
    if (refused) {
      setState({ kind: 'failed', message: refused });
      return false;
    }
    setBusy(true);
    const changes = {
      name: name.trim(),
      target_kcal: target !== null && target > 0 ? target : null,
      energy_factor: mode === 'manual' ? null : mode === 'situacao' ? situation?.factor ?? null : factor,
      // The situation formula works on the current weight; the other modes on the weight chosen.
      weight_basis: mode === 'manual' ? null : mode === 'situacao' ? ('atual' as const) : energy.weightChoice,
      weight_used_kg: mode === 'manual' ? null : mode === 'situacao' ? snapshot?.currentWeightKg ?? null : energy.weightUsedKg,
      portion_grams: portionGrams !== null && portionGrams > 0 ? portionGrams : null,
      requirement_profile_id: profileId,
      supplement_pcts: currentPcts,
      disease_applied: menu.disease_applied,
      atwater: menu.atwater,
      meals_per_day: menu.meals_per_day,
      pathology_id: menu.pathology_id,
      custom_distribution: (distribution && menu.custom_distribution !== null ? distribution : null) as Json | null,
      protocol: menu.protocol,
      days: daysValue(daysText, menu.days),
      notes: menu.notes?.trim() ? menu.notes : null,
      ...waterSaved,
    };
    const answer = await saveMenu(clinicId, patient.id, menu.id, changes, items.map((item) => ({ food_id: item.foodId, grams: gramsOf(item), price_per_100g: priceOf(item) })));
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
    setItems([{ key: newKey(), foodId, gramsText: '0', priceText: '' }, ...items]);
    touch();
    const read = await foodValues([foodId]);
    if (read.data) setValues((held) => new Map([...held, ...read.data!]));
  };

  const roundingFoods = items.map((item) => {
    const food = data.index.byId.get(item.foodId);
    return { id: item.foodId, supplement: food?.kind === 'suplemento', group: food?.group ?? null };
  });
  const [roundingStored, setRoundingStored] = useState(() => readLocal(roundingKey(menu.id)));
  const rounding = roundingChoice(roundingFoods, roundingStored);
  const chooseRounding = (next: Map<string, boolean>) => {
    const text = JSON.stringify(Object.fromEntries(next));
    writeLocal(roundingKey(menu.id), text);
    setRoundingStored(text);
  };

  const recipe = { patient: enginePatient, menuId: menu.id, foods, atwater } as const;
  const amounts = (): Amount[] =>
    items.map((item) => {
      const food = data.index.byId.get(item.foodId);
      const supplement = food?.kind === 'suplemento';
      // Fats, seasonings and supplements keep their small amounts unless chosen otherwise.
      const rounds = rounding.get(item.foodId) ?? false;
      return { key: item.key, foodId: item.foodId, grams: gramsOf(item), supplement, rounds };
    });
  // The recipe becomes the day's portion, except when only its total weight changes.
  const apply = (outcome: Outcome | null | undefined, error?: string | null, asDay = true) => {
    if (error) return setNotice(error);
    if (!outcome) return;
    if (outcome.kind === 'error') return setNotice(outcome.message);
    const grams = new Map(outcome.amounts.map((a) => [a.key, a.grams]));
    setItems(items.map((item) => ({ ...item, gramsText: gramsText(grams.get(item.key) ?? gramsOf(item)) })));
    setPortionGrams(asDay ? outcome.totalGrams : null);
    setRecipeIsDay(asDay);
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

  const scaleTotal = (wanted: number | null) => {
    setNotice(null);
    const answer = engine.calculate(() => scaleToTotal(recipe, amounts(), wanted));
    apply(answer?.result, answer?.error, false);
  };

  const otherTotal = async () => {
    const typed = await askText(t('Peso total do cardápio'), '', { unit: 'g', numeric: true, hint: t('As quantidades mudam todas na mesma proporção.') });
    if (typed === null) return;
    scaleTotal(parseDecimal(typed));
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

  // The print reads the saved menu: pending changes are saved first, and a failed save stays here.
  const print = async () => {
    if (dirty && !(await save())) return;
    navigate(`/pacientes/${patient.id}/cardapios/${menu.id}/imprimir`);
  };

  const remove = async () => {
    if (!(await askConfirm(t('Excluir o cardápio "{n}"? Não dá para desfazer.', { n: menu.name }), { danger: true, ok: t('Excluir') }))) return;
    const answer = await deleteMenu(clinicId, menu.id);
    if (answer.error) return setState({ kind: 'failed', message: errorText(answer.error) });
    setState({ kind: 'clean' });
    navigate(`/pacientes/${patient.id}`);
  };

  const saveAsTemplate = async () => {
    const typed = await askText(t('Nome do modelo (ex.: Renal fase 1 com frango)'), '', { ok: t('Salvar modelo') });
    if (!typed?.trim()) return;
    if (dirty && !(await save())) return;
    const copy = await copyMenu(menu.id, 'como_modelo', null, typed.trim());
    if (copy.error) return setState({ kind: 'failed', message: errorText(copy.error) });
    setNotice(t('Modelo "{n}" salvo. Ele aparece em "Novo cardápio" de qualquer paciente.', { n: typed.trim() }));
  };

  const createProduct = async () => {
    if (!whole || !(whole.totalGrams > 0)) return setNotice(t('Coloque as quantidades dos alimentos antes de criar o produto.'));
    const typed = await askText(t('Nome do produto comercial (ex.: Frango com arroz congelado)'), '', {
      ok: t('Criar produto'),
      hint: t('O produto guarda a composição desta receita. Mudar o cardápio depois não muda o produto.'),
    });
    if (!typed?.trim()) return;
    if (dirty && !(await save())) return;
    const nutrients = { ...whole.per100gAsFed, ...(whole.energyKcal > 0 ? { energia: (whole.energyKcal / whole.totalGrams) * 100 } : {}) };
    const created = await createCommercialProduct(menu.id, typed.trim(), nutrients);
    if (created.error) return setState({ kind: 'failed', message: errorText(created.error) });
    invalidateFoods(clinicId);
    setNotice(t('Produto comercial "{n}" criado. Ele aparece na busca de alimentos (tipo "Produtos comerciais da clínica") e em "Novo cardápio".', { n: typed.trim() }));
  };


  const view: MenuEditorView = {
    clinicId,
    patient,
    snapshot,
    menu,
    items,
    index: data.index,
    values,
    foods,
    atwater,
    sessionKey,
    whole,
    day,
    target,
    profileId,
    distribution,
    change: (fields) => {
      setMenu((held) => ({ ...held, ...fields }));
      touch();
    },
  };

  return (
    <div className="pd-menu-editor">
      <MenuHeader
        name={name}
        storedName={menu.name}
        onName={(typed) => {
          setName(typed);
          touch();
        }}
        menuId={menu.id}
        patientId={patient.id}
        others={data.others}
        state={state}
        dirty={dirty}
        busy={busy}
        hasItems={items.length > 0}
        actions={{ save: () => void save(), duplicate: () => void duplicate(), saveAsTemplate: () => void saveAsTemplate(), createProduct: () => void createProduct(), print: () => void print(), remove: () => void remove() }}
      />
      {engine.loadError ? <Alert tone="error">{engine.loadError}</Alert> : null}
      {latestKg !== null && engine.calculate(() => plausibleWeight({ species: patient.species, weightKg: latestKg }))?.result ? (
        <Alert tone="error">
          {t('O peso do paciente ({w} kg) não é possível e deixa a meta e a água errados. Provavelmente foi digitado em gramas. Corrija o peso na ficha do paciente (em kg, ex.: 4,3).', { w: formatNumber(latestKg, 3) })}
        </Alert>
      ) : null}
      {notice ? <Alert tone="warn">{notice}</Alert> : null}
      {whole && whole.missingFoods.length > 0 ? (
        <Alert tone="warn">
          {t('Alimentos que não puderam ser lidos e ficam fora das contas: {n}.', { n: whole.missingFoods.map((id) => data.index.byId.get(id)?.name ?? id).join(', ') })}
        </Alert>
      ) : null}
      <ParametersCard
        clinicId={clinicId}
        hasWeight={snapshot !== null}
        menu={menu}
        change={view.change}
        distribution={distribution}
        pathologies={data.pathologies}
        specialtyWords={specialtyWords}
        diseaseCodes={diseaseCodes}
        daysText={daysText}
        onDays={(text) => {
          setDaysText(text);
          touch();
        }}
        water={water}
        onWater={(next) => {
          setWater(next);
          touch();
        }}
        energy={energy}
        species={patient.species}
        profiles={profileChoices(data.profiles, stage)}
        profileId={profileId}
        onProfile={(id) => {
          setProfileId(id);
          touch();
        }}
        onNotice={setNotice}
      />
      <ItemsCard
        items={items}
        index={data.index}
        patientName={patient.name}
        restrictions={restrictions}
        percentMode={percentMode}
        percents={percents}
        scale={day?.scale ?? 1}
        fixed={day?.fixed ?? false}
        recipeIsDay={recipeIsDay}
        scaled={day !== null && (day.fixed || (target !== null && target > 0 && recipeKcal > 0))}
        days={daysValue(daysText, menu.days)}
        recipeKcal={recipeKcal}
        showPrices={showPrices}
        onShowPrices={setShowPrices}
        composeOne={composeOne}
        actions={{
          add: (id) => void addFood(id),
          grams: (key, text) => {
            setItems(items.map((other) => (other.key === key ? { ...other, gramsText: text } : other)));
            touch();
          },
          price: (key, text) => {
            setItems(items.map((other) => (other.key === key ? { ...other, priceText: text } : other)));
            touch();
          },
          reorder: (next) => {
            setItems(next);
            touch();
          },
          remove: (key) => {
            setItems(items.filter((other) => other.key !== key));
            touch();
          },
          percent: (key, text) => setPercents(new Map([...percents, [key, text]])),
          startPercent,
          stopPercent: () => setPercentMode(false),
          gramsFromPercent: () => void gramsFromPercent(),
        }}
      />
      <EnergyPortionPanel
        recipeIsDay={recipeIsDay}
        onRecipeIsDay={recipeAsDay}
        rounding={<RoundingChoice choice={rounding} index={data.index} onChange={chooseRounding} />}
        whole={whole}
        day={day}
        meals={menu.meals_per_day}
        distribution={distribution}
        recipeKcal={recipeKcal}
        target={target}
        hasItems={items.length > 0}
        actions={{ easy: () => void easy(), round: () => void round(), oneKilo: () => scaleTotal(1000), otherTotal: () => void otherTotal(), recipeAsPortion: () => recipeAsDay(true) }}
      />
      {day && whole ? <PortionWaterPanel day={day} whole={whole} atwater={atwater} onPortion={() => void dailyPortion()} /> : null}
      <MenuResults
        clinicId={clinicId}
        index={data.index}
        onAddFood={(foodId) => void addFood(foodId)}
        patient={patient}
        menu={{ ...menu, requirement_profile_id: profileId, supplement_pcts: currentPcts }}
        weightKg={latestKg}
        obesity={obesity}
        sessionKey={sessionKey}
        profileName={data.profiles.find((option) => option.id === profileId)?.name ?? ''}
        composition={whole}
        dayKcal={day?.dayKcal ?? null}
        foods={foods}
        items={items.map((item) => ({ foodId: item.foodId, grams: gramsOf(item) }))}
        onPctsChange={(next) => {
          typedPcts.current = { value: next as MenuRow['supplement_pcts'] };
          if (state.kind !== 'dirty') touch();
        }}
        onDiseaseAppliedChange={(codes) => { setMenu((held) => ({ ...held, disease_applied: codes })); touch(); }}
        onAdjust={(foodId, change) => {
          const next = adjustedGrams(items, gramsOf, foodId, change);
          if (!next) return;
          setItems(next.at === null ? [...items, { key: newKey(), foodId, gramsText: gramsText(next.grams), priceText: '' }] : items.map((item, at) => (at === next.at ? { ...item, gramsText: gramsText(next.grams) } : item)));
          touch();
        }}
        save={save}
      />
    </div>
  );
}

export default function MenuEditorScreen({ params }: ScreenProps) {
  const { clinic, session } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const patientId = params.id ?? '';
  const menuId = params.menuId ?? '';
  const [answer, setAnswer] = useState<{ data: Loaded | null; error: unknown } | null>(null);
  useEffect(() => {
    if (!clinicId) return;
    let current = true;
    setAnswer(null);
    void loadMenuEditor(clinicId, patientId, menuId).then(
      (loaded) => {
        if (current) setAnswer(loaded);
      },
      (error: unknown) => {
        if (current) setAnswer({ data: null, error });
      },
    );
    return () => {
      current = false;
    };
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
  return <Editor key={menuId} data={answer.data} clinicId={clinicId} userId={session?.user.id ?? null} />;
}
