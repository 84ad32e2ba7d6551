// The bodies of the menu print's shopping model ("Alimentos") and prescription-style model
// ("Receituário"); the owner's sheet is the print screen's own.
import { oilVolume } from '../../engine';
import { translate as t } from '../../i18n';
import { formatFixed } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { amountText, dayCount, oilText } from '../planModel';
import { purchaseLines, type PurchaseInput } from '../singleMeal';

export function ShoppingSheet({ days, patientName, items, name, catalogName }: {
  days: number;
  patientName: string;
  items: readonly PurchaseInput[];
  name(foodId: string): string;
  catalogName(foodId: string): string;
}) {
  const engine = useEngine();
  const sheet = purchaseLines(items, days);
  const money = (value: number) => `R$ ${formatFixed(value, 2)}`;
  return (
    <>
      <p>
        {t('Para')} <strong>{dayCount(days)}</strong> {t('de {name}: {total} no total.', { name: patientName, total: amountText(sheet.totalGrams) })}
      </p>
      <table className="pd-plan-print-table">
        <thead>
          <tr>
            <th scope="col">{t('Alimento')}</th>
            <th scope="col">{t('Por dia')}</th>
            <th scope="col">{days === 1 ? t('Para 1 dia') : t('Para {n} dias', { n: days })}</th>
            {sheet.priced ? <th scope="col">{t('Custo')}</th> : null}
          </tr>
        </thead>
        <tbody>
          {sheet.lines.map((line) => {
            const ml = engine.calculate(() => oilVolume({ foodName: catalogName(line.foodId), grams: line.gramsPerDay }))?.result ?? null;
            return (
              <tr key={line.foodId}>
                <td>{name(line.foodId)}</td>
                <td>
                  {amountText(line.gramsPerDay)}
                  {ml !== null ? ` (${oilText(ml)})` : ''}
                </td>
                <td>{amountText(line.gramsForDays)}</td>
                {sheet.priced ? <td>{line.cost === null ? '—' : money(line.cost)}</td> : null}
              </tr>
            );
          })}
        </tbody>
        <tfoot>
          <tr>
            <th scope="row">{t('Total')}</th>
            <td />
            <td>{amountText(sheet.totalGrams)}</td>
            {sheet.priced ? <td>{money(sheet.totalCost)}</td> : null}
          </tr>
        </tfoot>
      </table>
    </>
  );
}

export function PrescriptionStyleSheet({ meals, rows, name }: { meals: number; rows: readonly { foodId: string; gramsPerDay: number; once: boolean }[]; name(foodId: string): string }) {
  const line = (row: (typeof rows)[number]) => {
    if (row.once && meals > 1) return t('{g} em uma das refeições, 1 vez ao dia', { g: amountText(row.gramsPerDay) });
    if (meals > 1) return `${t('{g} por refeição', { g: amountText(row.gramsPerDay / meals) })} (${t('{g} por dia', { g: amountText(row.gramsPerDay) })})`;
    return t('{g} por dia', { g: amountText(row.gramsPerDay) });
  };
  return (
    <>
      <p>
        <strong>{meals > 1 ? t('Uso oral · dieta dividida em {n} refeições por dia', { n: meals }) : t('Uso oral · dieta em 1 refeição por dia')}</strong>
      </p>
      <ol className="pd-plan-rx">
        {rows.map((row, at) => (
          <li key={`${row.foodId}-${at}`}>
            <strong>{name(row.foodId)}</strong> — {line(row)}
          </li>
        ))}
      </ol>
    </>
  );
}

export interface CompanyFacts {
  patientName: string;
  ownerName: string | null;
  currentKg: number | null;
  idealKg: number | null;
  goalKg: number | null;
  energyFactor: number | null;
  waterMl: number | null;
  targetKcal: number | null;
  dayKcal: number;
  meals: number;
}

/** The kitchen's or company's sheet ("Dieta"): the patient's figures, then each food by day, portion and the days. */
export function CompanySheet({ facts, days, items, name, distribution }: {
  facts: CompanyFacts;
  days: number;
  items: readonly PurchaseInput[];
  name(foodId: string): string;
  distribution: Record<'proteina' | 'gordura_total' | 'carboidrato', number> | null;
}) {
  const sheet = purchaseLines(items, 1);
  const forDays = purchaseLines(items, days);
  const money = (value: number | null) => (value === null ? '—' : `R$ ${formatFixed(value, 2)}`);
  const dayTotal = sheet.lines.reduce((sum, line) => sum + line.gramsPerDay, 0);
  const kg = (value: number | null) => (value === null ? '—' : `${formatFixed(value, 2)} kg`);
  const head: [string, string][] = [
    [t('Nome'), facts.patientName],
    [t('Responsável'), facts.ownerName ?? '—'],
    [t('Peso atual'), kg(facts.currentKg)],
    facts.goalKg !== null ? [t('Peso ideal'), `${kg(facts.goalKg)} ${t('(peso-meta)')}`] : [t('Peso ideal'), kg(facts.idealKg)],
    [t('Fator energia'), facts.energyFactor === null ? '—' : formatFixed(facts.energyFactor, 2)],
    [t('Necessidade hídrica'), facts.waterMl === null ? '—' : `${formatFixed(facts.waterMl, 0)} ml`],
    [t('NEM'), facts.targetKcal === null ? '—' : `${formatFixed(facts.targetKcal, 0)} kcal`],
    [t('EM da dieta'), `${formatFixed(facts.dayKcal, 0)} kcal`],
  ];
  return (
    <>
      <table className="pd-plan-print-table">
        <tbody>
          {head.map(([label, value]) => (
            <tr key={label}>
              <th scope="row">{label}</th>
              <td>{value}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <table className="pd-plan-print-table">
        <thead>
          <tr>
            <th scope="col">{t('Alimento')}</th>
            <th scope="col">{t('Qde')}</th>
            <th scope="col">{t('% na dieta')}</th>
            {sheet.priced ? <th scope="col">{t('Custo')}</th> : null}
            <th scope="col">{t('Qde por porção')}</th>
            {days > 1 ? <th scope="col">{t('Qde')} ({dayCount(days)})</th> : null}
            {days > 1 && sheet.priced ? <th scope="col">{t('Custo')} ({dayCount(days)})</th> : null}
          </tr>
        </thead>
        <tbody>
          {sheet.lines.map((line, at) => (
            <tr key={line.foodId}>
              <td>{name(line.foodId)}</td>
              <td>{amountText(line.gramsPerDay)}</td>
              <td>{dayTotal > 0 ? `${formatFixed((line.gramsPerDay / dayTotal) * 100, 1)}%` : '—'}</td>
              {sheet.priced ? <td>{money(line.cost)}</td> : null}
              <td>{amountText(line.gramsPerDay / Math.max(1, facts.meals))}</td>
              {days > 1 ? <td>{amountText(forDays.lines[at]!.gramsForDays)}</td> : null}
              {days > 1 && sheet.priced ? <td>{money(forDays.lines[at]!.cost)}</td> : null}
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr>
            <th scope="row">{t('Total')}</th>
            <td>{amountText(dayTotal)}</td>
            <td>100%</td>
            {sheet.priced ? <td>{money(sheet.totalCost)}</td> : null}
            <td>{amountText(dayTotal / Math.max(1, facts.meals))}</td>
            {days > 1 ? <td>{amountText(forDays.totalGrams)}</td> : null}
            {days > 1 && sheet.priced ? <td>{money(forDays.totalCost)}</td> : null}
          </tr>
        </tfoot>
      </table>
      {distribution ? (
        <table className="pd-plan-print-table">
          <caption>{t('Distribuição calórica')}</caption>
          <tbody>
            <tr><th scope="row">{t('Proteína')}</th><td>{formatFixed(distribution.proteina, 1)}%</td></tr>
            <tr><th scope="row">{t('Gordura')}</th><td>{formatFixed(distribution.gordura_total, 1)}%</td></tr>
            <tr><th scope="row">{t('Carboidrato')}</th><td>{formatFixed(distribution.carboidrato, 1)}%</td></tr>
          </tbody>
        </table>
      ) : null}
    </>
  );
}
