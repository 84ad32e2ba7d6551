// The evaluation side of the menu editor: "Relações", "pH urinário previsto" and "Nutrientes da
// dieta" with the percentages, the supplementation and the hand-off to the prescription. Every
// figure comes from the engine; this file lays them out and keeps the typed percentages.
import { useEffect, useMemo, useState } from 'react';
import {
  applyDiseases,
  calciumPhosphorusCheck,
  dailyNutrientTable,
  energyDistribution,
  excludedCodes,
  presetPercentages,
  protocol as protocolByCode,
  type formulasToPrescription,
  idealAminoAcids,
  evaluate,
  partialDataCodes,
  proteinMinimum,
  ratioAvailability,
  ratioStatus,
  ratioTargets,
  urinePh,
  type Composition,
  type DailyNutrientRow,
  type DiseaseChange,
  type NutrientBound,
  type Evaluation,
  type FoodMap,
  type RatioKey,
  type RequirementProfile,
  type Species,
} from '../../engine';
import { errorText } from '../../errors/errorText';
import { markForTranslation as m, translate as t } from '../../i18n';
import { navigate } from '../../routing/router';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { createMenuPrescriptions, requirementValues, type RequirementValueRow } from '../menusData';
import { formulaItems, isSupplementable, usarDefault } from './prescriptionRows';
import { AdjustWithFood } from './AdjustWithFood';
import { AminoAcidsPanel } from './AminoAcidsPanel';
import { CompositionPanel } from './CompositionPanel';
import { CopyPcts, EarlierPrescriptions } from './EarlierAndCopy';
import { FineTuneCalculator } from './FineTuneCalculator';
import { MacrosPanel } from './MacrosPanel';
import { ProtocolPanel, protocolPrescriptions } from './ProtocolPanel';
import { isOut, QuickEvaluation, SummaryChips } from './QuickEvaluation';
import { isControlClick, nextSelection } from './selection';
import { normalizePcts, parsePcts, withAll, withCopied, withDose, withNutrient, withPreset, type StoredPcts } from './supplementPcts';
import { tableNumber } from './tableFormat';
import './results.css';

export interface MenuResultsProps {
  clinicId: string;
  patient: { id: string; species: Species; life_stage: string; diseases: unknown };
  menu: { id: string; requirement_profile_id: string | null; supplement_pcts: unknown; disease_applied: unknown; protocol: string | null; weight_basis: string | null };
  /** The patient's latest weight, for the protocol's doses. */
  weightKg: number | null;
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

function RatiosPanel({ evaluation, composition, species, lifeStage }: { evaluation: Evaluation; composition: Composition; species: Species; lifeStage: string }) {
  const engine = useEngine();
  const targets = engine.calculate(() => ratioTargets({ species, lifeStage }))?.result ?? null;
  return (
    <Card title={m('Relações')} className="pd-results-ratios">
      <dl>
        {ratioRows.map((row) => {
          const value = evaluation.ratios[row.key];
          const availability = engine.calculate(() => ratioAvailability({ composition, ratio: row.key }))?.result ?? null;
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
              </dd>
            </div>
          );
        })}
      </dl>
    </Card>
  );
}

function UrinePhPanel({ patientId, species, composition }: { patientId: string; species: Species; composition: Composition }) {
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
}

const statusText = (row: DailyNutrientRow): string => {
  const u = row.unit;
  if (row.status === 'sem_dado') return t('sem dado');
  if (row.status === 'sem_exigencia' || row.status === 'sem_referencia') return t('sem exigência');
  if (row.status === 'abaixo') return t('falta {v}', { v: `${tableNumber(row.deficitPerDay)} ${u}` });
  if (row.status === 'acima') return t('passa {v}', { v: `${tableNumber(row.excessPerDay)} ${u}` });
  return t('adequado');
};

const tableGroups: { code: string | null; label: string }[] = [
  { code: 'geral', label: m('Geral') },
  { code: 'minerais', label: m('Minerais') },
  { code: 'vitaminas', label: m('Vitaminas') },
  { code: 'aminoacidos', label: m('Aminoácidos') },
  { code: 'omegas', label: m('Ômegas') },
  { code: 'fibras', label: m('Fibras') },
  { code: null, label: m('Todos') },
];

/** A bound per 1,000 kcal as the chips show it. */
function boundText(bound: NutrientBound, unit: string): string {
  const min = bound.min !== undefined ? tableNumber(bound.min) : null;
  const max = bound.max !== undefined ? tableNumber(bound.max) : null;
  const range = min !== null && max !== null ? `${min}–${max}` : min !== null ? `≥ ${min}` : max !== null ? `≤ ${max}` : '—';
  return `${range} ${unit}/1.000 kcal`;
}

function DiseaseChip({ change, unit, onToggle }: { change: DiseaseChange; unit: string; onToggle(on: boolean): void }) {
  const p = change.by.join(' + ');
  return (
    <div className={change.applied ? 'pd-results-chip pd-results-chip-on' : 'pd-results-chip'} title={change.notes.join(' ')}>
      {change.applied ? (
        <>
          {p}: {t('Meta da patologia em uso.')} <Button onClick={() => onToggle(false)}>{t('voltar à tabela')}</Button>
        </>
      ) : (
        <>
          {t('sugestão {p}: {r}', { p, r: boundText(change.to, unit) })} <Button onClick={() => onToggle(true)}>{t('Usar')}</Button>
        </>
      )}
    </div>
  );
}

function NutrientRow({ row, pcts, used, supplementable, change, caP, onPct, onDose, onUse, onDisease, onOpen, selected, onSelect }: {
  row: DailyNutrientRow;
  selected: boolean;
  onSelect(additive: boolean): void;
  onOpen(): void;
  change: DiseaseChange | undefined;
  caP: string | null;
  onDisease(on: boolean): void;
  pcts: StoredPcts | null;
  used: boolean;
  supplementable: boolean;
  onPct(text: string): void;
  onDose(text: string): void;
  onUse(on: boolean): void;
}) {
  const typed = pcts?.nutrients?.[row.code] ?? '';
  const step = (by: number) => onPct(String((row.pct ?? 0) + by).replace('.', ','));
  const hasMin = row.minPerDay !== null;
  return (
    <tr
      data-code={row.code}
      aria-selected={selected}
      className={[row.status === 'abaixo' || row.status === 'acima' ? 'pd-results-out' : '', selected ? 'pd-results-selected' : ''].join(' ').trim() || undefined}
      onClick={(event) => { if (!isControlClick(event.target)) onSelect(event.ctrlKey || event.metaKey || event.shiftKey); }}
    >
      <td><input type="checkbox" aria-label={t('Selecionar {n}', { n: row.name })} checked={selected} onChange={() => onSelect(true)} /></td>
      <th scope="row">
        <button type="button" className="pd-results-name" onClick={onOpen}>{row.name}</button> <span className="pd-muted">({row.unit})</span>
        {row.partial ? <span title={t('algum alimento não tem este dado')}> ≈</span> : null}
        {change ? <DiseaseChip change={change} unit={row.unit} onToggle={onDisease} /> : null}
      </th>
      <td>{tableNumber(row.minPerDay)}</td>
      <td>{tableNumber(row.maxPerDay)}</td>
      <td>
        {tableNumber(row.menuPerDay)}
        {(row.group === 'geral' || row.group === 'fibras') && row.dmPercent !== undefined ? <div className="pd-muted">{t('{p}% MS', { p: tableNumber(row.dmPercent) })}</div> : null}
      </td>
      <td className="pd-results-status">
        {statusText(row)}
        {caP ? <div className="pd-results-warn">{caP}</div> : null}
      </td>
      <td className="pd-results-pct">
        {hasMin ? (
          <>
            <Button aria-label={t('−10% em {n}', { n: row.name })} onClick={() => step(-10)}>−</Button>
            <input aria-label={t('% de {n}', { n: row.name })} inputMode="decimal" value={typed} placeholder={formatNumber(row.pct ?? 0, 1)} onChange={(event) => onPct(event.target.value)} />
            <Button aria-label={t('+10% em {n}', { n: row.name })} onClick={() => step(10)}>+</Button>
          </>
        ) : null}
      </td>
      <td className="pd-results-target">
        {tableNumber(row.targetPerDay)}
        {row.aboveMax ? <div className="pd-results-warn">{t('acima do máximo ({m})', { m: tableNumber(row.maxPerDay) })}</div> : null}
      </td>
      <td className="pd-results-supplement">
        {(row.restrictPerDay ?? 0) > 0 ? t('restringir {v} {u}', { v: tableNumber(row.restrictPerDay), u: row.unit }) : null}
        {(row.supplementPerDay ?? 0) > 0 ? (
          <>
            {`${tableNumber(row.supplementPerDay)} ${row.unit}`}
            {supplementable ? (
              <div>
                <span className="pd-muted">{t('suplementação necessária')}</span>{' '}
                <input aria-label={t('Dose de {n}', { n: row.name })} inputMode="decimal" value={pcts?.doses?.[row.code] ?? ''} placeholder={tableNumber(row.supplementPerDay)} onChange={(event) => onDose(event.target.value)} />
                {pcts?.doses?.[row.code] ? <Button onClick={() => onDose('')}>{t('usar a calculada')}</Button> : null}
              </div>
            ) : null}
          </>
        ) : hasMin && row.supplementPerDay === 0 ? t('0 (já chega)') : null}
      </td>
      <td>{supplementable ? <input type="checkbox" aria-label={t('Usar {n}', { n: row.name })} checked={used} onChange={(event) => onUse(event.target.checked)} /> : null}</td>
    </tr>
  );
}

export function MenuResults(props: MenuResultsProps) {
  const { patient, menu, composition, dayKcal, foods, items } = props;
  const engine = useEngine();
  const [values, setValues] = useState<{ id: string; rows: RequirementValueRow[] } | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [pcts, setPcts] = useState<StoredPcts | null>(() => normalizePcts(menu.supplement_pcts));
  const [allText, setAllText] = useState(pcts?.all ?? '');
  const [onlyOut, setOnlyOut] = useState(false);
  const [group, setGroup] = useState<string | null>(null);
  const [calculator, setCalculator] = useState<string | null>(null);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [adjusting, setAdjusting] = useState(false);
  const [unused, setUnused] = useState<Set<string>>(new Set());
  const [usedAmino, setUsedAmino] = useState<Set<string>>(new Set());
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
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

  const profile = values && values.id === profileId ? profileOf(values.id, props.profileName, values.rows) : null;
  const species = patient.species;
  const diseases = textList(patient.diseases);
  const accepted = textList(menu.disease_applied);
  const chain = useMemo(() => {
    if (!engine.ready || !profile || !composition || !(composition.energyKcal > 0) || dayKcal === null || !(dayKcal > 0)) return null;
    const applied = diseases.length > 0 ? engine.calculate(() => applyDiseases({ patientId: patient.id, species, profile, diseaseCodes: diseases, acceptedCodes: accepted }), patient.id) : null;
    if (applied?.error) return { error: applied.error };
    const changes = applied?.result?.changes ?? [];
    const conflicts = applied?.result?.conflicts ?? [];
    const used = applied?.result?.profile ?? profile;
    const evaluation = engine.calculate(() => evaluate({ composition, profile: used }), patient.id);
    if (!evaluation?.result) return { error: evaluation?.error ?? null };
    const partial = engine.calculate(() => partialDataCodes({ composition, menu: { id: menu.id, patientId: patient.id, items }, foods }))?.result ?? [];
    const parsed = parsePcts(pcts);
    const table = engine.calculate(() => dailyNutrientTable({ evaluation: evaluation.result, composition, dayKcal, percentages: parsed.percentages, partialCodes: partial }), patient.id);
    if (!table?.result) return { error: table?.error ?? null };
    const proteinPercent = engine.calculate(() => energyDistribution({ composition }))?.result?.percent.proteina ?? null;
    const proteinCheck = proteinPercent !== null ? engine.calculate(() => proteinMinimum({ species, proteinPercent }))?.result ?? null : null;
    const protein = proteinCheck && proteinPercent !== null ? { ...proteinCheck, percent: proteinPercent } : null;
    const proteinLow = protein?.low ?? false;
    const aminoRows = table.result.rows.filter((row) => row.group === 'aminoacidos');
    const amounts: Record<string, number> = {};
    const targets: Record<string, number> = {};
    for (const row of aminoRows) {
      if (row.menuPerDay !== null) amounts[row.code] = row.menuPerDay;
      if (row.minPerDay !== null) targets[row.code] = row.minPerDay;
    }
    const amino = aminoRows.length > 0 ? engine.calculate(() => idealAminoAcids({ species, amounts, targets }))?.result ?? null : null;
    const perDay = (code: string) => table.result.rows.find((row) => row.code === code)?.menuPerDay ?? null;
    const caTarget = engine.calculate(() => ratioTargets({ species, lifeStage: patient.life_stage }))?.result?.calcio_fosforo;
    const caP = engine.calculate(() => calciumPhosphorusCheck({ calcium: perDay('calcio'), phosphorus: perDay('fosforo'), ...(caTarget ? { target: caTarget } : {}) }))?.result ?? null;
    return { evaluation: evaluation.result, rows: table.result.rows, outOfRange: parsed.outOfRange, proteinLow, protein, amino, changes, conflicts, caP };
  }, [engine.ready, profile, composition, dayKcal, pcts, diseases.join(), accepted.join()]);

  const protocolRecord = menu.protocol && engine.ready ? engine.calculate(() => protocolByCode({ code: menu.protocol! }))?.result ?? null : null;
  const excluded = new Set(protocolRecord ? engine.calculate(() => excludedCodes({ protocol: protocolRecord.code }))?.result ?? [] : []);
  const partialCodes = composition && engine.ready ? engine.calculate(() => partialDataCodes({ composition, menu: { id: menu.id, patientId: patient.id, items }, foods }))?.result ?? [] : [];
  const useTargets = () => {
    if (!protocolRecord) return;
    const preset = engine.calculate(() => presetPercentages({ protocol: protocolRecord.code }))?.result;
    if (!preset) return;
    setAllText('');
    change(withPreset(pcts, preset));
  };
  const prescribeProtocol = async (made: ReturnType<typeof formulasToPrescription>) => {
    if (!protocolRecord || props.weightKg === null) return;
    setProblem(null);
    if (!(await props.save())) return;
    const answer = await createMenuPrescriptions(menu.id, protocolPrescriptions(protocolRecord, made, props.weightKg, menu.weight_basis === 'ideal' ? 'ideal' : 'atual'));
    if (answer.error || !answer.data?.[0]) return setProblem(errorText(answer.error));
    navigate(`/pacientes/${patient.id}/prescricoes/${answer.data[0]}`);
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

  const { evaluation, rows, outOfRange, proteinLow, protein, amino, changes, conflicts, caP } = chain;
  const names = new Map(rows.map((row) => [row.code, row.name]));
  const calculatorRow = calculator ? rows.find((row) => row.code === calculator) ?? null : null;
  const gramsByFood = new Map<string, number>();
  for (const item of items) if (!gramsByFood.has(item.foodId)) gramsByFood.set(item.foodId, item.grams);
  const caPText = caP && caP.status !== 'ok' ? (caP.status === 'baixa' ? t('Ca:P baixa ({r}:1)', { r: formatNumber(caP.ratio, 2) }) : t('Ca:P alta ({r}:1)', { r: formatNumber(caP.ratio, 2) })) : null;
  const changeOf = new Map(changes.map((entry) => [entry.code, entry]));
  const setAccepted = (codes: string[]) => props.onDiseaseAppliedChange([...new Set(codes)]);
  const toggleDisease = (code: string, on: boolean) => setAccepted(on ? [...accepted, code] : accepted.filter((other) => other !== code));
  const diseaseNames = [...new Set(changes.flatMap((entry) => entry.by))].join(' + ');
  const inUse = changes.filter((entry) => entry.applied).length;
  const openRow = (code: string) => {
    if (code && group !== null && rows.find((row) => row.code === code)?.group !== group) setGroup(null);
    if (code && onlyOut) setOnlyOut(false);
    requestAnimationFrame(() => {
      const target = code ? document.querySelector(`.pd-results-table tr[data-code="${code}"]`) : document.querySelector('.pd-results-table');
      target?.scrollIntoView({ block: 'center' });
    });
  };
  const isUsed = (row: DailyNutrientRow) => (row.group === 'aminoacidos' ? usarDefault(row, proteinLow) !== usedAmino.has(row.code) : !unused.has(row.code));
  const supplementable = rows.filter((row) => isSupplementable(row, excluded));
  const usedCodes = new Set(supplementable.filter(isUsed).map((row) => row.code));
  const toPrescribe = formulaItems(rows, usedCodes, pcts, amino ? { rows: amino.rows, names } : null);
  const inGroup = rows.filter((row) => group === null || row.group === group);
  const shown = onlyOut ? inGroup.filter((row) => isOut(row) || row.aboveMax) : inGroup;
  const aboveMax = rows.filter((row) => row.aboveMax).map((row) => row.name);
  const outNames = outOfRange.map((key) => (key === 'all' ? t('todos') : key === 'fiberDm' ? t('fibra') : key.startsWith('group:') ? key.slice(6) : rows.find((row) => row.code === key)?.name ?? key));

  const toggleUse = (row: DailyNutrientRow, on: boolean) => {
    if (row.group === 'aminoacidos') {
      const next = new Set(usedAmino);
      if (on !== usarDefault(row, proteinLow)) next.add(row.code); else next.delete(row.code);
      setUsedAmino(next);
    } else {
      const next = new Set(unused);
      if (on) next.delete(row.code); else next.add(row.code);
      setUnused(next);
    }
  };

  const openEarlier = async (id: string) => {
    if (!(await props.save())) return;
    navigate(`/pacientes/${patient.id}/prescricoes/${id}`);
  };

  const prescribe = async () => {
    setProblem(null);
    setBusy(true);
    const saved = await props.save();
    if (!saved) return setBusy(false);
    const answer = await createMenuPrescriptions(menu.id, [{
      single_formula: true,
      formulas: [{ route: 'oral', vehicle: '', qsp: '', dosage: t('Administrar 1 dose ao dia') }],
      formula_dosage: t('Administrar 1 dose ao dia'),
      formula_route: 'oral',
      items: toPrescribe,
    }]);
    setBusy(false);
    if (answer.error || !answer.data?.[0]) return setProblem(errorText(answer.error));
    navigate(`/pacientes/${patient.id}/prescricoes/${answer.data[0]}`);
  };

  return (
    <div className="pd-menu-results">
      {composition ? <RatiosPanel evaluation={evaluation} composition={composition} species={species} lifeStage={patient.life_stage} /> : null}
      {composition ? <UrinePhPanel patientId={patient.id} species={species} composition={composition} /> : null}
      {dayKcal !== null ? <QuickEvaluation evaluation={evaluation} rows={rows} dayKcal={dayKcal} onOpenRow={openRow} /> : null}
      {protocolPanel(evaluation)}
      {problem ? <Alert tone="error">{problem}</Alert> : null}
      {composition ? <CompositionPanel composition={composition} dayKcal={dayKcal} species={species} /> : null}
      {composition ? <MacrosPanel composition={composition} /> : null}
      <Card title={m('Nutrientes da dieta')} className="pd-results-table">
        <p className="pd-results-head">
          {props.profileName} · {t('por dia ({k} kcal)', { k: formatNumber(dayKcal, 0) })}
        </p>
        {changes.length > 0 ? (
          <Alert tone="info">
            <p>{t('Sugestões das diretrizes para {p} em {n} nutrientes (a validar). O mínimo e o máximo da tabela continuam valendo; a sugestão só entra no cálculo quando você clica em "Usar".', { p: diseaseNames, n: changes.length })}</p>
            {inUse > 0 ? <p>{t('{n} em uso.', { n: inUse })}</p> : null}
            <Button disabled={inUse === changes.length} onClick={() => setAccepted([...accepted, ...changes.map((entry) => entry.code)])}>{t('Usar todas as sugestões')}</Button>{' '}
            <Button disabled={inUse === 0} onClick={() => setAccepted(accepted.filter((code) => !changeOf.has(code)))}>{t('Voltar todas à tabela')}</Button>
          </Alert>
        ) : null}
        {conflicts.length > 0 ? (
          <Alert tone="warn">{t('As patologias marcadas pedem metas que se contradizem (mínimo acima do máximo) em: {n}. Decida qual priorizar.', { n: conflicts.map((code) => rows.find((row) => row.code === code)?.name ?? code).join(', ') })}</Alert>
        ) : null}
        <SummaryChips rows={rows} />
        <div className="pd-results-tools" role="group" aria-label={t('Grupos')}>
          {tableGroups.map((option) => {
            const out = rows.filter((row) => (option.code === null || row.group === option.code) && isOut(row)).length;
            return (
              <Button key={option.label} aria-pressed={group === option.code} onClick={() => setGroup(option.code)}>
                {t(option.label)}{out > 0 ? ` (${out})` : ''}
              </Button>
            );
          })}
        </div>
        {aboveMax.length > 0 ? <Alert tone="warn">{t('Com a % marcada, a meta passa do máximo (limite legal/nutricional da FEDIAF): {l}. Confira antes de prescrever.', { l: aboveMax.join(', ') })}</Alert> : null}
        {outNames.length > 0 ? <Alert tone="warn">{t('Porcentagem fora da faixa (use de −100% a 5.000%; fibra de 0% a 80%), por isso não foi usada: {l}. Corrija o valor; o resto da tabela continua valendo.', { l: outNames.join(', ') })}</Alert> : null}
        <div className="pd-results-tools">
          <label>
            {t('% para todos')}{' '}
            <input inputMode="decimal" value={allText} onChange={(event) => { setAllText(event.target.value); change(withAll(pcts, event.target.value)); }} />
          </label>
          <label>
            <input type="checkbox" checked={onlyOut} onChange={(event) => setOnlyOut(event.target.checked)} /> {t('Só o que não está adequado')}
          </label>
          <CopyPcts clinicId={props.clinicId} patientId={patient.id} menuId={menu.id} onCopy={(source) => { const next = withCopied(pcts, source); setAllText(next?.all ?? ''); change(next); }} />
        </div>
        {selected.size > 0 ? (
          <div className="pd-results-selection">
            <span>{selected.size === 1 ? t('1 selecionado') : t('{n} selecionados', { n: selected.size })}</span>{' '}
            <Button aria-pressed={adjusting} onClick={() => setAdjusting(!adjusting)}>{t('Ajustar com um alimento')}</Button>{' '}
            <Button onClick={() => { setSelected(new Set()); setAdjusting(false); }}>{t('Limpar seleção')}</Button>
            {adjusting && composition && dayKcal !== null ? (
              <AdjustWithFood rows={rows.filter((row) => selected.has(row.code))} composition={composition} dayKcal={dayKcal} foods={foods} onApply={props.onAdjust} />
            ) : null}
          </div>
        ) : null}
        {calculatorRow && composition && dayKcal !== null ? (
          calculatorRow.minPerDay === null || calculatorRow.group === 'fibras' ? (
            <Alert tone="info">
              {t('Para ajustar {n}, aumente ou diminua no cardápio os alimentos mais ricos nele.', { n: calculatorRow.name })}{' '}
              <Button onClick={() => setCalculator(null)}>{t('Fechar')}</Button>
            </Alert>
          ) : (
            <FineTuneCalculator key={calculatorRow.code} row={calculatorRow} composition={composition} dayKcal={dayKcal} foods={foods} gramsByFood={gramsByFood} onApply={props.onAdjust} onClose={() => setCalculator(null)} />
          )
        ) : null}
        <div className="pd-results-scroll">
          <table className="pd-results-nutrients">
            <thead>
              <tr>
                <th scope="col"><span className="pd-visually-hidden">{t('Selecionar')}</span></th>
                <th scope="col">{t('Nutriente')}</th>
                <th scope="col">{t('Mín.')}</th>
                <th scope="col">{t('Máx.')}</th>
                <th scope="col">{t('Cardápio')}</th>
                <th scope="col">{t('Situação')}</th>
                <th scope="col">%</th>
                <th scope="col">{t('Meta')}</th>
                <th scope="col">{t('Suplementar / restringir')}</th>
                <th scope="col">{t('Usar')}</th>
              </tr>
            </thead>
            <tbody>
              {shown.map((row) => (
                <NutrientRow
                  key={row.code}
                  row={row}
                  pcts={pcts}
                  used={usedCodes.has(row.code)}
                  supplementable={isSupplementable(row, excluded)}
                  change={changeOf.get(row.code)}
                  caP={row.code === 'calcio' || row.code === 'fosforo' ? caPText : null}
                  onDisease={(on) => toggleDisease(row.code, on)}
                  onOpen={() => setCalculator(row.code)}
                  selected={selected.has(row.code)}
                  onSelect={(additive) => setSelected(nextSelection(selected, row.code, additive))}
                  onPct={(text) => change(withNutrient(pcts, row.code, text))}
                  onDose={(text) => change(withDose(pcts, row.code, text))}
                  onUse={(on) => toggleUse(row, on)}
                />
              ))}
            </tbody>
          </table>
        </div>
        {amino && (group === null || group === 'aminoacidos') ? (
          <AminoAcidsPanel amino={amino} names={names} proteinLow={protein} equimolar={pcts?.equimolar === true} onEquimolar={(on) => change(normalizePcts({ ...(pcts ?? {}), equimolar: on }))} />
        ) : null}
        {evaluation.checks.length === 0 ? <p className="pd-muted">{t('Sem exigência')}</p> : null}
        <Button
          variant="primary"
          busy={busy}
          disabled={toPrescribe.length === 0}
          title={toPrescribe.length > 0 ? t('Novo receituário com o que está na coluna "Suplementar" (o cardápio é salvo antes)') : t('Nada a suplementar com essas %')}
          onClick={() => void prescribe()}
        >
          {t('Receituário')}
        </Button>
        <EarlierPrescriptions clinicId={props.clinicId} patientId={patient.id} menuId={menu.id} onOpen={(id) => void openEarlier(id)} />
      </Card>
    </div>
  );
}
