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
