// The evaluation side of the menu editor, mounted below the portion panels: "Relações", "pH
// urinário previsto", "Avaliação nutricional", the protocol panel, "Composição completa",
// "Macronutrientes" and "Nutrientes da dieta" with the hand-off to the prescription. It runs the
// engine chain (diseases, evaluation, daily table) on the editor's composition; every figure
// comes from the engine, and the typed percentages are kept here and handed to the editor.
import { memo, useEffect, useMemo, useState } from 'react';
import {
  commercialFoodShare,
  compose,
  excludedCodes,
  foodGroups,
  nutrientCatalog,
  presetPercentages,
  protocol as protocolByCode,
  scaleByEnergy,
  type formulasToPrescription,
  partialDataCodes,
  ratioAvailability,
  ratioStatus,
  ratioTargets,
  supplementedRatios,
  urinePh,
  type Composition,
  type Evaluation,
  type FoodMap,
  type ObesityReference,
  type PatientInput,
  type RatioKey,
  type RequirementProfile,
  type Species,
} from '../../engine';
import { errorText } from '../../errors/errorText';
import { FoodRankingPanel } from '../../foods/components/FoodRankingPanel';
import { useTableChoice } from '../../foods/components/useFoodsBasics';
import type { FoodsIndex } from '../../foods/foodsData';
import { markForTranslation as m, translate as t } from '../../i18n';
import { prescriptionPath } from '../../prescriptions/wayBack';
import { navigate } from '../../routing/router';
import { Alert } from '../../ui/Alert';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { useEngine, type EngineAnswer } from '../../ui/hooks/useEngine';
import { createMenuPrescriptions, requirementValues, type RequirementValueRow } from '../menusData';
import { gapPrescription, type FormulaItem } from './prescriptionRows';
import { NutrientTable } from './NutrientTable';
import { nutrientBase, nutrientTable } from './nutrientChain';
import { CompositionPanel } from './CompositionPanel';
import { CopyPcts, EarlierPrescriptions } from './EarlierAndCopy';
import { MacrosPanel } from './MacrosPanel';
import { ProtocolPanel, protocolPrescriptions } from './ProtocolPanel';
import { QuickEvaluation } from './QuickEvaluation';
import { normalizePcts, withCopied, withPreset, type StoredPcts } from './supplementPcts';
import './results.css';

export interface MenuResultsProps {
  clinicId: string;
  patient: { id: string; species: Species; life_stage: string; diseases: unknown };
  menu: { id: string; requirement_profile_id: string | null; supplement_pcts: unknown; disease_applied: unknown; protocol: string | null; weight_basis: string | null };
  /** The clinic's foods index, for the ranking "Alimentos por nutriente". */
  index: FoodsIndex;
  /** "Adicionar" in the ranking: the food goes into the menu. */
  onAddFood(foodId: string): void;
  /** The patient's latest weight, for the protocol's doses. */
  weightKg: number | null;
  /** The key the editor composed the menu under: the table's chain then reads the engine's session. */
  sessionKey?: string;
  /** The obesity reference energy for the table's reference column, or why it cannot be had. */
  obesity?: EngineAnswer<ObesityReference> | null;
  profileName: string;
  composition: Composition | null;
  dayKcal: number | null;
  foods: FoodMap;
  items: { foodId: string; grams: number }[];
  /** The typed percentages changed: the editor keeps them in the menu and marks it unsaved. */
  onPctsChange(pcts: StoredPcts | null): void;
  /** The accepted disease-guideline suggestions changed (`disease_applied`). */
  onDiseaseAppliedChange(codes: string[]): void;
  /** A fine-tune result applied: grams added to (or taken from) the food's first item. */
  onAdjust(foodId: string, grams: number): void;
  /** Saves the menu; false when the save failed (its message is the editor's). */
  save(): Promise<boolean>;
}

const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : []);

function profileOf(id: string, name: string, rows: RequirementValueRow[]): RequirementProfile {
  const per1000kcal: RequirementProfile['per1000kcal'] = {};
  for (const row of rows) {
    per1000kcal[row.nutrient_code] = {
      ...(row.min_per_1000kcal !== null ? { min: row.min_per_1000kcal } : {}),
      ...(row.max_per_1000kcal !== null ? { max: row.max_per_1000kcal } : {}),
    };
  }
  return { id, name, per1000kcal };
}

const ratioRows: { key: RatioKey; label: string; second: string }[] = [
  { key: 'calcio_fosforo', label: 'Ca:P', second: 'P' },
  { key: 'potassio_sodio', label: 'K:Na', second: 'Na' },
  { key: 'zinco_cobre', label: 'Zn:Cu', second: 'Cu' },
  { key: 'omega6_omega3', label: m('Ômega 6:3'), second: m('Ômega 3') },
  { key: 'epa_dha', label: 'EPA:DHA', second: 'DHA' },
];

function RatiosPanel({ evaluation, composition, species, lifeStage, supplemented }: { evaluation: Evaluation; composition: Composition; species: Species; lifeStage: string; supplemented: Partial<Record<RatioKey, number>> }) {
  const engine = useEngine();
  const targets = engine.calculate(() => ratioTargets({ species, lifeStage }))?.result ?? null;
  return (
    <Card title={m('Relações')} className="pd-results-ratios">
      <dl>
        {ratioRows.map((row) => {
          const value = evaluation.ratios[row.key];
          // Why a ratio is missing is asked only when it is.
          const availability = value === undefined ? engine.calculate(() => ratioAvailability({ composition, ratio: row.key }))?.result ?? null : null;
          const target = row.key !== 'epa_dha' ? targets?.[row.key] : undefined;
          const status = value !== undefined && target ? engine.calculate(() => ratioStatus({ ratio: value, target }))?.result ?? null : null;
          const text = value !== undefined ? `${formatNumber(value, 2)} : 1` : availability === 'zero' ? t('{n} = 0', { n: t(row.second) }) : t('sem dado');
          return (
            <div key={row.key} className={status && status !== 'ok' ? 'pd-results-out' : undefined} data-ratio={row.key}>
              <dt>{t(row.label)}</dt>
              <dd>
                {text}
                {status === 'baixa' ? ` · ${t('baixa')}` : status === 'alta' ? ` · ${t('alta')}` : ''}
                {target ? <span className="pd-muted"> ({formatNumber(target.min, 2)}–{formatNumber(target.max, 2)})</span> : null}
                {supplemented[row.key] !== undefined && value !== undefined && Math.abs(supplemented[row.key]! - value) > 1e-9 ? (
                  <span title={t('com as % (metas)')}> → {formatNumber(supplemented[row.key]!, 2)} : 1</span>
                ) : null}
              </dd>
            </div>
          );
        })}
      </dl>
    </Card>
  );
}

// Memoised: the menu's composition is kept while a nutrient-table "%" is typed.
const UrinePhPanel = memo(function UrinePhPanel({ patientId, species, composition }: { patientId: string; species: Species; composition: Composition }) {
  const engine = useEngine();
  const answer = engine.calculate(() => urinePh({ patientId, species, composition }), patientId);
  const ph = answer?.result;
  if (!ph || ph.status === 'sem_formula') return null;
  return (
    <Card title={m('pH urinário previsto')} className="pd-results-ph">
      {ph.status === 'sem_umidade' ? <p>{t('Sem dado de umidade nos alimentos: não dá para calcular na matéria seca.')}</p> : null}
      {ph.status === 'sem_dado' ? <p>{t('Sem dado de {n} nos alimentos do cardápio.', { n: ph.missing.join(', ') })}</p> : null}
      {ph.status === 'ok' && ph.ph !== undefined ? (
        <>
          <p className="pd-results-ph-value">
            <strong>{formatNumber(ph.ph, 2)}</strong> · {t('EB {v} mmol/kg MS', { v: formatNumber(ph.eb ?? null, 0) })}
          </p>
          {ph.chlorideMg ? (
            <p className="pd-muted">
              {t('Cloro: {i} mg do padrão (1.000 mg/1.000 kcal) + {c} mg cadastrados (sal e outros).', { i: formatNumber(ph.chlorideMg.intrinsic, 0), c: formatNumber(ph.chlorideMg.registered, 0) })}
            </p>
          ) : null}
        </>
      ) : null}
    </Card>
  );
});

export function MenuResults(props: MenuResultsProps) {
  const { patient, menu, composition, dayKcal, foods, items } = props;
  const engine = useEngine();
  const [values, setValues] = useState<{ id: string; rows: RequirementValueRow[] } | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [pcts, setPcts] = useState<StoredPcts | null>(() => normalizePcts(menu.supplement_pcts));
  const [problem, setProblem] = useState<string | null>(null);
  const [focus, setFocus] = useState<{ code: string; at: number } | null>(null);
  const [rankBy, setRankBy] = useState<string | undefined>(undefined);
  const { tables, table, setTable } = useTableChoice(props.index);
  const catalog = useMemo(() => engine.calculate(() => nutrientCatalog())?.result ?? null, [engine.ready]);
  const foodGroupList = useMemo(() => engine.calculate(() => foodGroups())?.result ?? [], [engine.ready]);
  const profileId = menu.requirement_profile_id;

  useEffect(() => {
    if (!profileId) return;
    let current = true;
    void requirementValues(profileId).then((answer) => {
      if (!current) return;
      if (answer.error) setLoadError(errorText(answer.error));
      else setValues({ id: profileId, rows: answer.data ?? [] });
    });
    return () => { current = false; };
  }, [profileId]);

  const change = (next: StoredPcts | null) => {
    setPcts(next);
    props.onPctsChange(next);
  };

  const profile = useMemo(() => (values && values.id === profileId ? profileOf(values.id, props.profileName, values.rows) : null), [values, profileId, props.profileName]);
  const species = patient.species;
  const diseases = textList(patient.diseases);
  const accepted = textList(menu.disease_applied);
  const chainInput = () =>
    engine.ready && profile && composition && composition.energyKcal > 0 && dayKcal !== null && dayKcal > 0
      ? { patient, recipeId: menu.id, profile, diseases, accepted, composition, dayKcal, foods, items, pcts, ...(props.sessionKey ? { sessionKey: props.sessionKey } : {}) }
      : null;
  // What does not read the percentages is kept while only they change (a keystroke in a "%").
  const base = useMemo(() => {
    const input = chainInput();
    return input ? nutrientBase(engine, input) : null;
  }, [engine.ready, profile, composition, diseases.join(), accepted.join()]); // eslint-disable-line react-hooks/exhaustive-deps
  const chain = useMemo(() => {
    const input = chainInput();
    if (!input || !base) return null;
    return 'error' in base ? { error: base.error } : nutrientTable(engine, input, base);
  }, [base, dayKcal, pcts]); // eslint-disable-line react-hooks/exhaustive-deps

  const protocolRecord = menu.protocol && engine.ready ? engine.calculate(() => protocolByCode({ code: menu.protocol! }))?.result ?? null : null;
  const excluded = new Set(protocolRecord ? engine.calculate(() => excludedCodes({ protocol: protocolRecord.code }))?.result ?? [] : []);
  // Only the protocol panel needs them outside the table's chain.
  const partialCodes = protocolRecord && composition && engine.ready ? engine.calculate(() => partialDataCodes({ composition, menu: { id: menu.id, patientId: patient.id, items }, foods }))?.result ?? [] : [];
  const useTargets = () => {
    if (!protocolRecord) return;
    const preset = engine.calculate(() => presetPercentages({ protocol: protocolRecord.code }))?.result;
    if (!preset) return;
    change(withPreset(pcts, preset));
  };
  const prescribeProtocol = async (made: ReturnType<typeof formulasToPrescription>) => {
    if (!protocolRecord || props.weightKg === null) return;
    setProblem(null);
    if (!(await props.save())) return;
    const answer = await createMenuPrescriptions(menu.id, protocolPrescriptions(protocolRecord, made, props.weightKg, menu.weight_basis === 'ideal' ? 'ideal' : 'atual'));
    if (answer.error || !answer.data?.[0]) return setProblem(errorText(answer.error));
    navigate(prescriptionPath(patient.id, answer.data[0], { kind: 'cardapio', menuId: menu.id }));
  };
  const protocolPanel = (evaluation: Evaluation | null) =>
    protocolRecord ? (
      <ProtocolPanel
        protocol={protocolRecord}
        patientId={patient.id}
        evaluation={evaluation}
        composition={composition}
        partialCodes={partialCodes}
        foodNames={items.map((item) => foods[item.foodId]?.name ?? '').filter((name) => name !== '')}
        weightKg={props.weightKg}
        hasProfile={profileId !== null}
        onUseTargets={useTargets}
        onPrescribe={prescribeProtocol}
      />
    ) : null;

  if (!profileId) return protocolPanel(null);
  if (loadError) return <Alert tone="error">{loadError}</Alert>;
  if (!chain) return protocolPanel(null);
  if ('error' in chain) return chain.error ? <Alert tone="warn">{chain.error}</Alert> : null;

  const { evaluation, rows, outOfRange, protein, amino, changes, conflicts, caP } = chain;
  const caPState = caP ? { ratio: caP.ratio, status: caP.status } : null;
  const supplemented = engine.calculate(() => supplementedRatios({ rows }))?.result ?? {};
  // A menu that mixes ração with other foods: the ração alone at the same kcal.
  const rationItems = items.filter((item) => props.index.byId.get(item.foodId)?.kind === 'racao' && item.grams > 0);
  const mixed = composition !== null && dayKcal !== null && rationItems.length > 0 && rationItems.length < items.filter((item) => item.grams > 0).length;
  const rationShare = mixed
    ? engine.calculate(() => {
        const commercial = compose({ patient: { id: patient.id, species } as PatientInput, menu: { id: menu.id, patientId: patient.id, items: rationItems }, foods, options: { atwater: composition!.atwater } });
        return commercialFoodShare({ commercial, composition: composition!, dayKcal: dayKcal! });
      }, patient.id)?.result ?? null
    : null;
  const openRow = (code: string) => setFocus({ code, at: Date.now() });
  // Each minimum at the obesity reference energy instead of the day's.
  const obesity = props.obesity ?? null;
  const reference = obesity?.result && dayKcal !== null && dayKcal > 0
    ? (() => {
        const perDay: Partial<Record<string, number>> = {};
        for (const row of rows) {
          if (row.minPerDay === null) continue;
          const scaled = engine.calculate(() => scaleByEnergy({ value: row.minPerDay!, energyFrom: dayKcal, energyTo: obesity.result.kcal }));
          if (scaled?.result !== null && scaled?.result !== undefined) perDay[row.code] = scaled.result;
        }
        return { label: t('Mín. fator {f}', { f: formatNumber(obesity.result.factor, 0) }), perDay };
      })()
    : null;

  const openEarlier = async (id: string) => {
    if (!(await props.save())) return;
    navigate(prescriptionPath(patient.id, id, { kind: 'cardapio', menuId: menu.id }));
  };

  // The menu is saved first: the server builds the prescription's diet snapshot from what is stored.
  const prescribe = async (toPrescribe: FormulaItem[]): Promise<string | null> => {
    if (!(await props.save())) return null;
    const answer = await createMenuPrescriptions(menu.id, [gapPrescription(toPrescribe)]);
    if (answer.error || !answer.data?.[0]) return errorText(answer.error);
    navigate(prescriptionPath(patient.id, answer.data[0], { kind: 'cardapio', menuId: menu.id }));
    return null;
  };

  return (
    <div className="pd-menu-results">
      {composition ? <RatiosPanel evaluation={evaluation} composition={composition} species={species} lifeStage={patient.life_stage} supplemented={supplemented} /> : null}
      {composition ? <UrinePhPanel patientId={patient.id} species={species} composition={composition} /> : null}
      {dayKcal !== null ? <QuickEvaluation evaluation={evaluation} rows={rows} dayKcal={dayKcal} onOpenRow={openRow} /> : null}
      {protocolPanel(evaluation)}
      {problem ? <Alert tone="error">{problem}</Alert> : null}
      {catalog ? (
        <div className="pd-card pd-results-ranking">
          <FoodRankingPanel
            clinicId={props.clinicId}
            index={props.index}
            catalog={catalog}
            groups={foodGroupList}
            tables={tables}
            table={table}
            onTable={setTable}
            title={m('Alimentos por nutriente')}
            onAdd={props.onAddFood}
            inMenu={new Set(items.map((item) => item.foodId))}
            {...(rankBy ? { nutrient: rankBy } : {})}
          />
        </div>
      ) : null}
      {composition ? <CompositionPanel composition={composition} dayKcal={dayKcal} species={species} /> : null}
      {composition ? <MacrosPanel composition={composition} /> : null}
      <NutrientTable
        mode="menu"
        rows={rows}
        profileName={props.profileName}
        dayKcal={dayKcal ?? 0}
        pcts={pcts}
        outOfRange={outOfRange}
        changes={changes}
        conflicts={conflicts}
        accepted={accepted}
        caP={caPState}
        ratios={{ menu: evaluation.ratios, supplemented }}
        ration={rationShare ? { perDay: rationShare.perDay, sharePct: rationShare.sharePct } : null}
        reference={reference}
        referenceProblem={obesity?.error ?? null}
        amino={amino}
        protein={protein}
        excluded={excluded}
        composition={composition}
        foods={foods}
        items={items}
        focus={focus}
        onPctsChange={change}
        onAcceptedChange={props.onDiseaseAppliedChange}
        onAdjust={props.onAdjust}
        onRank={(code) => {
          setRankBy(code);
          requestAnimationFrame(() => document.querySelector('.pd-results-ranking')?.scrollIntoView({ block: 'start' }));
        }}
        onPrescribe={prescribe}
        tools={<CopyPcts clinicId={props.clinicId} patientId={patient.id} menuId={menu.id} onCopy={(source) => change(withCopied(pcts, source))} />}
        footer={<EarlierPrescriptions clinicId={props.clinicId} patientId={patient.id} menuId={menu.id} onOpen={(id) => void openEarlier(id)} />}
      />
    </div>
  );
}
