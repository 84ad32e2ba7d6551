// "Avaliação nutricional": the menu against its requirement, per day or per 1,000 kcal, by group;
// a click on a row brings the full table's row into view.
import { useState } from 'react';
import { dailyShortfalls, type DailyNutrientRow, type Evaluation } from '../../engine';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { useEngine } from '../../ui/hooks/useEngine';
import { tableNumber } from './tableFormat';

type Basis = 'dia' | 'mil';
const basisKey = 'pd.evalBasis';
export const quickGroups: { code: string | null; label: string }[] = [
  { code: 'geral', label: m('Geral') },
  { code: 'minerais', label: m('Minerais') },
  { code: 'vitaminas', label: m('Vitaminas') },
  { code: 'aminoacidos', label: m('Aminoácidos') },
  { code: null, label: m('Todos') },
];

export const isOut = (row: Pick<DailyNutrientRow, 'status'>) => row.status === 'abaixo' || row.status === 'acima';

function storedBasis(): Basis {
  try {
    return localStorage.getItem(basisKey) === 'mil' ? 'mil' : 'dia';
  } catch {
    return 'dia';
  }
}

export function SummaryChips({ rows }: { rows: readonly DailyNutrientRow[] }) {
  const count = (status: string) => rows.filter((row) => row.status === status).length;
  const ok = count('adequado');
  return (
    <ul className="pd-results-chips" aria-label={t('Resumo')}>
      <li>{ok === 1 ? t('1 adequado') : t('{n} adequados', { n: ok })}</li>
      <li>{t('{n} abaixo do mínimo', { n: count('abaixo') })}</li>
      <li>{t('{n} acima do máximo', { n: count('acima') })}</li>
      <li>{t('{n} sem dado', { n: count('sem_dado') })}</li>
    </ul>
  );
}

export function QuickEvaluation({ evaluation, rows, dayKcal, onOpenRow }: { evaluation: Evaluation; rows: readonly DailyNutrientRow[]; dayKcal: number; onOpenRow(code: string): void }) {
  const engine = useEngine();
  const [basis, setBasis] = useState<Basis>(storedBasis);
  const [group, setGroup] = useState<string | null>('geral');
  const [onlyOut, setOnlyOut] = useState(false);
  const choose = (next: Basis) => {
    setBasis(next);
    try {
      localStorage.setItem(basisKey, next);
    } catch {
      // Without storage the choice lasts for the page.
    }
  };
  const perThousand = basis === 'mil' ? engine.calculate(() => dailyShortfalls({ evaluation, dayKcal: 1000 }))?.result ?? [] : [];
  const checks = new Map(evaluation.checks.map((check) => [check.code, check]));
  const inGroup = rows.filter((row) => group === null || row.group === group);
  const shown = onlyOut ? inGroup.filter(isOut) : inGroup;
  const figures = (row: DailyNutrientRow) => {
    if (basis === 'dia') return { value: row.menuPerDay, min: row.minPerDay, max: row.maxPerDay, short: row.deficitPerDay, over: row.excessPerDay };
    const check = checks.get(row.code);
    const gap = perThousand.find((entry) => entry.code === row.code);
    return {
      value: check && check.status !== 'sem_dado' ? check.valuePer1000kcal : null,
      min: check?.min ?? null,
      max: check?.max ?? null,
      short: gap?.kind === 'falta' ? gap.amount : null,
      over: gap?.kind === 'passa' ? gap.amount : null,
    };
  };
  const situation = (row: DailyNutrientRow, figure: ReturnType<typeof figures>) => {
    if (row.status === 'sem_exigencia' || row.status === 'sem_referencia') return t('Sem exigência');
    if (row.status === 'sem_dado') return t('sem dado');
    if (row.status === 'abaixo') return t('Faltam {v} {u}', { v: tableNumber(figure.short), u: row.unit });
    if (row.status === 'acima') return t('Passou {v} {u}', { v: tableNumber(figure.over), u: row.unit });
    return t('Adequado');
  };
  return (
    <Card title={m('Avaliação nutricional')} className="pd-results-quick">
      <Button onClick={() => onOpenRow('')}>{t('Ir para a tabela completa: % e suplementação ↓')}</Button>
      <div className="pd-results-tools" role="group" aria-label={t('Base')}>
        <Button aria-pressed={basis === 'dia'} onClick={() => choose('dia')}>{t('Por dia ({k} kcal)', { k: tableNumber(dayKcal) })}</Button>
        <Button aria-pressed={basis === 'mil'} onClick={() => choose('mil')}>{t('Por 1.000 kcal')}</Button>
      </div>
      <div className="pd-results-tools" role="group" aria-label={t('Grupos')}>
        {quickGroups.map((option) => {
          const out = rows.filter((row) => (option.code === null || row.group === option.code) && isOut(row)).length;
          return (
            <Button key={option.label} aria-pressed={group === option.code} onClick={() => setGroup(option.code)}>
              {t(option.label)}{out > 0 ? ` (${out})` : ''}
            </Button>
          );
        })}
        <label>
          <input type="checkbox" checked={onlyOut} onChange={(event) => setOnlyOut(event.target.checked)} /> {t('Só o que não está adequado')}
        </label>
      </div>
      <SummaryChips rows={inGroup} />
      <table className="pd-results-nutrients">
        <thead>
          <tr>
            <th scope="col">{t('Nutriente')}</th>
            <th scope="col">{t('No cardápio')}</th>
            <th scope="col">{t('Mínimo')}</th>
            <th scope="col">{t('Máximo')}</th>
            <th scope="col">{t('Situação')}</th>
          </tr>
        </thead>
        <tbody>
          {shown.map((row) => {
            const figure = figures(row);
            return (
              <tr key={row.code} data-quick={row.code} className={isOut(row) ? 'pd-results-out pd-results-clickable' : 'pd-results-clickable'} onClick={() => onOpenRow(row.code)}>
                <th scope="row">{row.name} <span className="pd-muted">({row.unit})</span></th>
                <td>{tableNumber(figure.value)}</td>
                <td>{tableNumber(figure.min)}</td>
                <td>{tableNumber(figure.max)}</td>
                <td>{situation(row, figure)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <p className="pd-muted">{t('Para aplicar % e suplementar, use a tabela completa no final do cardápio.')}</p>
    </Card>
  );
}
