// "Nutrientes da dieta": the daily nutrient table of the engine's supplementation calculation
// with its percentages, doses, disease-guideline suggestions, selection, fine-tune calculators,
// ideal-proportion amino acids and "Receituário". In `plan` mode it shows a feeding plan's
// day: percentages and doses can be tried (the plan does not store them), but the disease
// targets are the menus' own and no single food can be adjusted, since the day joins every menu.
import { memo, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import type { Composition, DailyNutrientRow, DiseaseChange, FoodMap, IdealAminoAcids, NutrientBound, RatioKey } from '../../engine';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatNumber } from '../../ui/format';
import { AdjustWithFood } from './AdjustWithFood';
import { AminoAcidsPanel } from './AminoAcidsPanel';
import { FineTuneCalculator } from './FineTuneCalculator';
import { formulaItems, isSupplementable, rationGap, usarDefault, type FormulaItem } from './prescriptionRows';
import { isOut, SummaryChips } from './QuickEvaluation';
import { isControlClick, nextSelection } from './selection';
import { normalizePcts, withAll, withDose, withFiber, withNutrient, type StoredPcts } from './supplementPcts';
import { tableNumber } from './tableFormat';
import './results.css';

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

const ratioLabels: { key: RatioKey; label: string }[] = [
  { key: 'calcio_fosforo', label: 'Ca:P' },
  { key: 'potassio_sodio', label: 'K:Na' },
  { key: 'zinco_cobre', label: 'Zn:Cu' },
  { key: 'omega6_omega3', label: 'Ω6:3' },
  { key: 'epa_dha', label: 'EPA:DHA' },
];

/** A bound per 1,000 kcal as the chips show it. */
function boundText(bound: NutrientBound, unit: string): string {
  const min = bound.min !== undefined ? tableNumber(bound.min) : null;
  const max = bound.max !== undefined ? tableNumber(bound.max) : null;
  const range = min !== null && max !== null ? `${min}–${max}` : min !== null ? `≥ ${min}` : max !== null ? `≤ ${max}` : '—';
  return `${range} ${unit}/1.000 kcal`;
}

function DiseaseChip({ change, unit, editable, onToggle }: { change: DiseaseChange; unit: string; editable: boolean; onToggle(on: boolean): void }) {
  const p = change.by.join(' + ');
  return (
    <div className={change.applied ? 'pd-results-chip pd-results-chip-on' : 'pd-results-chip'} title={change.notes.join(' ')}>
      {change.applied ? (
        <>
          {p}: {t('Meta da patologia em uso.')} {editable ? <Button onClick={() => onToggle(false)}>{t('voltar à tabela')}</Button> : null}
        </>
      ) : (
        <>
          {t('sugestão {p}: {r}', { p, r: boundText(change.to, unit) })} {editable ? <Button onClick={() => onToggle(true)}>{t('Usar')}</Button> : null}
        </>
      )}
    </div>
  );
}

interface NutrientRowProps {
  row: DailyNutrientRow;
  /** The ração alone at the day's kcal (mixed menus only; `hasRation` says the column is shown). */
  hasRation: boolean;
  ration: number | undefined;
  /** The minimum at the obesity reference energy, when the column is shown. */
  hasReference: boolean;
  reference: number | undefined;
  /** The day's supplement of a row that goes to the formula, for "{c} + {s} supl.". */
  supplemented: string | null;
  /** Menu mode: selection, disease choices and the single-food adjustment. */
  editable: boolean;
  /** Percentages and doses can be typed (both modes). */
  typing: boolean;
  selected: boolean;
  change: DiseaseChange | undefined;
  caP: string | null;
  /** This row's typed texts only, so a keystroke elsewhere leaves the row as it is. */
  typed: string;
  dose: string | undefined;
  fiberDm: string | undefined;
  used: boolean;
  supplementable: boolean;
  // The handlers are stable and take the row's code: they read the table's current state.
  onSelect(code: string, additive: boolean): void;
  onOpen(code: string): void;
  onDisease(code: string, on: boolean): void;
  onPct(code: string, text: string): void;
  onDose(code: string, text: string): void;
  onFiber(text: string): void;
  onUse(code: string, on: boolean): void;
}

const NutrientRow = memo(function NutrientRow(props: NutrientRowProps) {
  const { row, hasRation, hasReference, supplemented, editable, typing, selected, change, caP, typed, dose, fiberDm, used, supplementable } = props;
  const ration = hasRation ? { [row.code]: props.ration } : null;
  const reference = hasReference ? { [row.code]: props.reference } : null;
  const onSelect = (additive: boolean) => props.onSelect(row.code, additive);
  const onOpen = () => props.onOpen(row.code);
  const onDisease = (on: boolean) => props.onDisease(row.code, on);
  const onPct = (text: string) => props.onPct(row.code, text);
  const onDose = (text: string) => props.onDose(row.code, text);
  const onFiber = props.onFiber;
  const onUse = (on: boolean) => props.onUse(row.code, on);
  const step = (by: number) => onPct(String((row.pct ?? 0) + by).replace('.', ','));
  const hasMin = row.minPerDay !== null;
  return (
    <tr
      data-code={row.code}
      aria-selected={selected}
      className={[row.status === 'abaixo' || row.status === 'acima' ? 'pd-results-out' : '', selected ? 'pd-results-selected' : ''].join(' ').trim() || undefined}
      onClick={(event) => { if (editable && !isControlClick(event.target)) onSelect(event.ctrlKey || event.metaKey || event.shiftKey); }}
    >
      <td>{editable ? <input type="checkbox" aria-label={t('Selecionar {n}', { n: row.name })} checked={selected} onChange={() => onSelect(true)} /> : null}</td>
      <th scope="row">
        {typing ? <button type="button" className="pd-results-name" onClick={onOpen}>{row.name}</button> : row.name} <span className="pd-muted">({row.unit})</span>
        {row.partial ? <span title={t('algum alimento não tem este dado')}> ≈</span> : null}
        {change ? <DiseaseChip change={change} unit={row.unit} editable={editable} onToggle={onDisease} /> : null}
      </th>
      <td>{tableNumber(row.minPerDay)}</td>
      <td>{tableNumber(row.maxPerDay)}</td>
      <td className={reference && row.menuPerDay !== null && reference[row.code] !== undefined && row.menuPerDay < reference[row.code]! ? 'pd-results-below' : undefined} title={reference && row.menuPerDay !== null && reference[row.code] !== undefined && row.menuPerDay < reference[row.code]! ? t('abaixo da coluna da obesidade') : undefined}>
        {supplemented ? t('{c} + {s} supl.', { c: tableNumber(row.menuPerDay), s: supplemented }) : tableNumber(row.menuPerDay)}
        {(row.group === 'geral' || row.group === 'fibras') && row.dmPercent !== undefined ? <div className="pd-muted">{t('{p}% MS', { p: tableNumber(row.dmPercent) })}</div> : null}
      </td>
      {reference ? <td className="pd-results-reference">{tableNumber(reference[row.code] ?? null)}</td> : null}
      {ration ? (
        <td className="pd-results-ration">
          {tableNumber(ration[row.code])}
          {(() => {
            const gap = rationGap(ration[row.code], row.minPerDay, row.maxPerDay);
            if (!gap) return null;
            const v = `${tableNumber(gap.amount)} ${row.unit}`;
            return <div className="pd-results-warn">{gap.kind === 'falta' ? t('falta {v}', { v }) : t('passa {v}', { v })}</div>;
          })()}
        </td>
      ) : null}
      <td className="pd-results-status">
        {statusText(row)}
        {caP ? <div className="pd-results-warn">{caP}</div> : null}
      </td>
      <td className="pd-results-pct">
        {row.code === 'fibra_total' ? (
          typing ? (
            <label>
              <input aria-label={t('% MS de {n}', { n: row.name })} inputMode="decimal" value={fiberDm ?? ''} onChange={(event) => onFiber(event.target.value)} /> {t('% MS')}
            </label>
          ) : fiberDm ? `${fiberDm} ${t('% MS')}` : null
        ) : null}
        {hasMin && !typing && row.code !== 'fibra_total' ? `${formatNumber(row.pct ?? 0, 1)}%` : null}
        {hasMin && typing && row.code !== 'fibra_total' ? (
          <>
            <Button aria-label={t('−10% em {n}', { n: row.name })} onClick={() => step(-10)}>−</Button>
            <input aria-label={t('% de {n}', { n: row.name })} inputMode="decimal" value={typed} placeholder={formatNumber(row.pct ?? 0, 1)} onChange={(event) => onPct(event.target.value)} />
            <Button aria-label={t('+10% em {n}', { n: row.name })} onClick={() => step(10)}>+</Button>
          </>
        ) : null}
      </td>
      <td className="pd-results-target">
        {tableNumber(row.targetPerDay)}
        {row.targetDmPercent !== undefined ? <div className="pd-muted">{t('{p}% MS', { p: tableNumber(row.targetDmPercent) })}</div> : null}
        {row.aboveMax ? <div className="pd-results-warn">{t('acima do máximo ({m})', { m: tableNumber(row.maxPerDay) })}</div> : null}
      </td>
      <td className="pd-results-supplement">
        {(row.restrictPerDay ?? 0) > 0 ? t('restringir {v} {u}', { v: tableNumber(row.restrictPerDay), u: row.unit }) : null}
        {(row.supplementPerDay ?? 0) > 0 ? (
          <>
            {`${tableNumber(row.supplementPerDay)} ${row.unit}`}
            {supplementable && typing ? (
              <div>
                <span className="pd-muted">{t('suplementação necessária')}</span>{' '}
                <input aria-label={t('Dose de {n}', { n: row.name })} inputMode="decimal" value={dose ?? ''} placeholder={tableNumber(row.supplementPerDay)} onChange={(event) => onDose(event.target.value)} />
                {dose ? <Button onClick={() => onDose('')}>{t('usar a calculada')}</Button> : null}
              </div>
            ) : null}
          </>
        ) : hasMin && row.supplementPerDay === 0 ? t('0 (já chega)') : null}
      </td>
      <td>{supplementable ? <input type="checkbox" aria-label={t('Usar {n}', { n: row.name })} checked={used} onChange={(event) => onUse(event.target.checked)} /> : null}</td>
    </tr>
  );
});

/**
 * The engine answers every row anew on each keystroke; a row whose figures did not change keeps
 * its earlier object, so its memoised line is not redrawn.
 */
function useStableByCode<T extends { code: string }>(list: T[]): T[] {
  const kept = useRef(new Map<string, { text: string; value: T }>());
  const next = new Map<string, { text: string; value: T }>();
  const stable = list.map((value) => {
    const text = JSON.stringify(value);
    const earlier = kept.current.get(value.code);
    const entry = earlier && earlier.text === text ? earlier : { text, value };
    next.set(value.code, entry);
    return entry.value;
  });
  kept.current = next;
  return stable;
}

export interface NutrientTableProps {
  mode: 'menu' | 'plan';
  rows: DailyNutrientRow[];
  profileName: string;
  dayKcal: number;
  pcts: StoredPcts | null;
  /** Keys of the percentages left out for being out of range (see parsePcts). */
  outOfRange: string[];
  changes: DiseaseChange[];
  conflicts: string[];
  accepted: string[];
  caP: { ratio: number; status: 'baixa' | 'alta' | 'ok' } | null;
  /** The obesity reference column: each minimum at the reference energy ("Mín. fator {f}"). */
  reference?: { label: string; perDay: Partial<Record<string, number>> } | null;
  /** Why the reference column is missing (no ideal weight, for one). */
  referenceProblem?: string | null;
  /** The ração alone at the day's kcal and its share of the menu's energy (mixed menus only). */
  ration?: { perDay: Partial<Record<string, number>>; sharePct: number } | null;
  /** The day's ratios from the menu and with the table's supplements. */
  ratios?: { menu: Partial<Record<RatioKey, number>>; supplemented: Partial<Record<RatioKey, number>> };
  amino: IdealAminoAcids | null;
  protein: { low: boolean; min: number; percent: number } | null;
  /** Codes a protocol keeps out of the formula. */
  excluded: ReadonlySet<string>;
  composition: Composition | null;
  foods: FoodMap;
  items: { foodId: string; grams: number }[];
  /** A row to bring into view (the quick evaluation's click); `at` makes a repeated click count. */
  focus?: { code: string; at: number } | null;
  onPctsChange?(next: StoredPcts | null): void;
  onAcceptedChange?(codes: string[]): void;
  onAdjust?(foodId: string, grams: number): void;
  /** "ver os mais ricos em {n}": the ranking on that nutrient. */
  onRank?(code: string): void;
  /** Makes the prescription of the items; answers the error to show, or null. */
  onPrescribe(items: FormulaItem[]): Promise<string | null>;
  tools?: ReactNode;
  footer?: ReactNode;
}

export function NutrientTable(props: NutrientTableProps) {
  const { mode, profileName, dayKcal, pcts, outOfRange, conflicts, accepted, caP, amino, protein, excluded, composition, foods, items } = props;
  const rows = useStableByCode(props.rows);
  const changes = useStableByCode(props.changes);
  const editable = mode === 'menu';
  const typing = props.onPctsChange !== undefined;
  const [onlyOut, setOnlyOut] = useState(false);
  const [group, setGroup] = useState<string | null>(null);
  const [calculator, setCalculator] = useState<string | null>(null);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [adjusting, setAdjusting] = useState(false);
  const [unused, setUnused] = useState<Set<string>>(new Set());
  const [usedAmino, setUsedAmino] = useState<Set<string>>(new Set());
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const proteinLow = protein?.low ?? false;
  const names = new Map(rows.map((row) => [row.code, row.name]));
  const change = (next: StoredPcts | null) => props.onPctsChange?.(next);
  const onAdjust = props.onAdjust ?? (() => {});

  useEffect(() => {
    const code = props.focus?.code;
    if (code === undefined) return;
    if (code && group !== null && rows.find((row) => row.code === code)?.group !== group) setGroup(null);
    if (code && onlyOut) setOnlyOut(false);
    requestAnimationFrame(() => {
      const target = code ? document.querySelector(`.pd-results-table tr[data-code="${code}"]`) : document.querySelector('.pd-results-table');
      target?.scrollIntoView({ block: 'center' });
    });
  }, [props.focus?.at]);

  const calculatorRow = calculator ? rows.find((row) => row.code === calculator) ?? null : null;
  const gramsByFood = new Map<string, number>();
  for (const item of items) if (!gramsByFood.has(item.foodId)) gramsByFood.set(item.foodId, item.grams);
  const caPText = caP && caP.status !== 'ok' ? (caP.status === 'baixa' ? t('Ca:P baixa ({r}:1)', { r: formatNumber(caP.ratio, 2) }) : t('Ca:P alta ({r}:1)', { r: formatNumber(caP.ratio, 2) })) : null;
  const changeOf = new Map(changes.map((entry) => [entry.code, entry]));
  const setAccepted = (codes: string[]) => props.onAcceptedChange?.([...new Set(codes)]);
  const toggleDisease = (code: string, on: boolean) => setAccepted(on ? [...accepted, code] : accepted.filter((other) => other !== code));
  const diseaseNames = [...new Set(changes.flatMap((entry) => entry.by))].join(' + ');
  const inUse = changes.filter((entry) => entry.applied).length;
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


  // The rows' handlers stay the same function across renders and read what is current here.
  const latest = useRef({ rows, pcts, selected, change, toggleDisease, toggleUse });
  latest.current = { rows, pcts, selected, change, toggleDisease, toggleUse };
  const onRowSelect = useCallback((code: string, additive: boolean) => setSelected(nextSelection(latest.current.selected, code, additive)), []);
  const onRowOpen = useCallback((code: string) => setCalculator(code), []);
  const onRowDisease = useCallback((code: string, on: boolean) => latest.current.toggleDisease(code, on), []);
  const onRowPct = useCallback((code: string, text: string) => latest.current.change(withNutrient(latest.current.pcts, code, text)), []);
  const onRowDose = useCallback((code: string, text: string) => latest.current.change(withDose(latest.current.pcts, code, text)), []);
  const onRowFiber = useCallback((text: string) => latest.current.change(withFiber(latest.current.pcts, text)), []);
  const onRowUse = useCallback((code: string, on: boolean) => {
    const row = latest.current.rows.find((entry) => entry.code === code);
    if (row) latest.current.toggleUse(row, on);
  }, []);

  const prescribe = async () => {
    setProblem(null);
    setBusy(true);
    const failure = await props.onPrescribe(toPrescribe);
    setBusy(false);
    setProblem(failure);
  };

  return (
    <Card title={editable ? m('Nutrientes da dieta') : m('Nutrientes do plano')} className="pd-results-table">
        <p className="pd-results-head">
          {profileName} · {t('por dia ({k} kcal)', { k: formatNumber(dayKcal, 0) })}
        </p>
        {editable && changes.length > 0 ? (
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
        {props.ratios ? (
          <p className="pd-results-ratio-line">
            <strong>{t('Relações')}</strong> <span className="pd-muted">({t('cardápio → com as % (metas)')})</span>:{' '}
            {ratioLabels
              .filter((entry) => props.ratios!.menu[entry.key] !== undefined)
              .map((entry) => `${entry.label} ${formatNumber(props.ratios!.menu[entry.key]!, 2)} → ${props.ratios!.supplemented[entry.key] !== undefined ? formatNumber(props.ratios!.supplemented[entry.key]!, 2) : '—'}`)
              .join(' · ')}
          </p>
        ) : null}
        <div className="pd-results-tools">
          <label>
            {t('% para todos')}{' '}
            <input inputMode="decimal" readOnly={!typing} value={pcts?.all ?? ''} onChange={(event) => change(withAll(pcts, event.target.value))} />
          </label>
          <label>
            <input type="checkbox" checked={onlyOut} onChange={(event) => setOnlyOut(event.target.checked)} /> {t('Só o que não está adequado')}
          </label>
          {props.tools}
        </div>
        {editable && selected.size > 0 ? (
          <div className="pd-results-selection">
            <span>{selected.size === 1 ? t('1 selecionado') : t('{n} selecionados', { n: selected.size })}</span>{' '}
            <Button aria-pressed={adjusting} onClick={() => setAdjusting(!adjusting)}>{t('Ajustar com um alimento')}</Button>{' '}
            <Button onClick={() => { setSelected(new Set()); setAdjusting(false); }}>{t('Limpar seleção')}</Button>
            {adjusting && composition ? (
              <AdjustWithFood rows={rows.filter((row) => selected.has(row.code))} composition={composition} dayKcal={dayKcal} foods={foods} onApply={onAdjust} />
            ) : null}
          </div>
        ) : null}
        {!editable && calculatorRow ? (
          <Alert tone="info">
            {t('No plano, a tabela junta todos os cardápios. Para ajustar {n} com um alimento, abra o cardápio.', { n: calculatorRow.name })}{' '}
            <Button onClick={() => setCalculator(null)}>{t('Fechar')}</Button>
          </Alert>
        ) : null}
        {editable && calculatorRow && composition ? (
          calculatorRow.minPerDay === null || calculatorRow.group === 'fibras' ? (
            <Alert tone="info">
              {t('Para ajustar {n}, aumente ou diminua no cardápio os alimentos mais ricos nele.', { n: calculatorRow.name })}{' '}
              {props.onRank ? <Button onClick={() => props.onRank!(calculatorRow.code)}>{t('ver os mais ricos em {n}', { n: calculatorRow.name })}</Button> : null}{' '}
              <Button onClick={() => setCalculator(null)}>{t('Fechar')}</Button>
            </Alert>
          ) : (
            <FineTuneCalculator key={calculatorRow.code} row={calculatorRow} composition={composition} dayKcal={dayKcal} foods={foods} gramsByFood={gramsByFood} onApply={onAdjust} onClose={() => setCalculator(null)} />
          )
        ) : null}
        {props.referenceProblem ? <Alert tone="info">{props.referenceProblem}</Alert> : null}
        {props.ration ? <p className="pd-muted">{t('Mix feeding:')} {t('a ração dá {p}% das calorias do cardápio; a coluna "Só a ração" mostra o que ela sozinha traria nas mesmas calorias.', { p: formatNumber(props.ration.sharePct, 0) })}</p> : null}
        <div className="pd-results-scroll">
          <table className="pd-results-nutrients">
            <thead>
              <tr>
                <th scope="col"><span className="pd-visually-hidden">{t('Selecionar')}</span></th>
                <th scope="col">{t('Nutriente')}</th>
                <th scope="col">{t('Mín.')}</th>
                <th scope="col">{t('Máx.')}</th>
                <th scope="col">{editable ? t('Cardápio') : t('Plano')}</th>
                {props.reference ? <th scope="col">{props.reference.label}</th> : null}
                {props.ration ? <th scope="col">{t('Só a ração')}</th> : null}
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
                  editable={editable}
                  typing={typing}
                  typed={pcts?.nutrients?.[row.code] ?? ''}
                  dose={pcts?.doses?.[row.code]}
                  fiberDm={row.code === 'fibra_total' ? pcts?.fiberDm : undefined}
                  used={usedCodes.has(row.code)}
                  supplementable={isSupplementable(row, excluded)}
                  change={changeOf.get(row.code)}
                  caP={row.code === 'calcio' || row.code === 'fosforo' ? caPText : null}
                  onDisease={onRowDisease}
                  onOpen={onRowOpen}
                  selected={selected.has(row.code)}
                  onSelect={onRowSelect}
                  onPct={onRowPct}
                  onDose={onRowDose}
                  onFiber={onRowFiber}
                  hasRation={props.ration != null}
                  ration={props.ration?.perDay[row.code]}
                  hasReference={props.reference != null}
                  reference={props.reference?.perDay[row.code]}
                  supplemented={usedCodes.has(row.code) && (row.supplementPerDay ?? 0) > 0 ? (pcts?.doses?.[row.code]?.trim() || tableNumber(row.supplementPerDay)) : null}
                  onUse={onRowUse}
                />
              ))}
            </tbody>
          </table>
        </div>
        {amino && (group === null || group === 'aminoacidos') ? (
          <AminoAcidsPanel amino={amino} names={names} proteinLow={protein} equimolar={pcts?.equimolar === true} onEquimolar={(on) => change(normalizePcts({ ...(pcts ?? {}), equimolar: on }))} />
        ) : null}
        <Button
          variant="primary"
          busy={busy}
          disabled={toPrescribe.length === 0}
          title={toPrescribe.length === 0 ? t('Nada a suplementar com essas %') : editable ? t('Novo receituário com o que está na coluna "Suplementar" (o cardápio é salvo antes)') : t('Novo receituário com o que está na coluna "Suplementar" (o plano é salvo antes)')}
          onClick={() => void prescribe()}
        >
          {t('Receituário')}
        </Button>
        {problem ? <Alert tone="error">{problem}</Alert> : null}
        {props.footer}
    </Card>
  );
}
