// "Composição completa": every nutrient of the recipe on each basis, by catalog group (taurine
// among the non-essential amino acids for dogs: the engine's filtered group).
import { memo, useState } from 'react';
import { filteredGroup, nutrientCatalog, sortKey, type CatalogGroup, type Composition, type Species } from '../../engine';
import { translate as t } from '../../i18n';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { useEngine } from '../../ui/hooks/useEngine';
import { tableNumber } from './tableFormat';

type Basis = 'ambas' | 'mn' | 'ms';

// Memoised: the menu's composition is kept while a nutrient-table "%" is typed.
export const CompositionPanel = memo(function CompositionPanel({ composition, dayKcal, species }: { composition: Composition; dayKcal: number | null; species: Species }) {
  const engine = useEngine();
  const [basis, setBasis] = useState<Basis>('ambas');
  const [group, setGroup] = useState<CatalogGroup | ''>('');
  const [withoutData, setWithoutData] = useState(false);
  const catalog = engine.calculate(() => nutrientCatalog())?.result ?? null;
  if (!catalog) return null;
  const rows = catalog.nutrients
    .map((nutrient) => ({
      nutrient,
      group: engine.calculate(() => filteredGroup({ code: nutrient.code, species }))?.result ?? nutrient.group,
      order: engine.calculate(() => sortKey({ code: nutrient.code, species }))?.result ?? 0,
    }))
    .filter((row) => (group === '' || row.group === group) && (withoutData || composition.totals[row.nutrient.code] !== undefined))
    .sort((a, b) => a.order - b.order);
  const perDay = (code: string) => {
    const value = composition.per1000kcal[code];
    return value !== undefined && dayKcal !== null ? (value * dayKcal) / 1000 : null;
  };
  return (
    <Card title={t('Composição completa')} className="pd-results-composition">
      <div className="pd-results-tools">
        <Field label={t('Base')}>
          <select value={basis} onChange={(event) => setBasis(event.target.value as Basis)}>
            <option value="ambas">{t('Ambas')}</option>
            <option value="mn">{t('Matéria natural')}</option>
            <option value="ms">{t('Matéria seca')}</option>
          </select>
        </Field>
        <Field label={t('Grupo')}>
          <select value={group} onChange={(event) => setGroup(event.target.value as CatalogGroup | '')}>
            <option value="">{t('Todos')}</option>
            {catalog.groups.map((option) => (
              <option key={option.code} value={option.code}>{option.label}</option>
            ))}
          </select>
        </Field>
        <label>
          <input type="checkbox" checked={withoutData} onChange={(event) => setWithoutData(event.target.checked)} /> {t('Mostrar os sem dado')}
        </label>
      </div>
      <div className="pd-results-scroll">
        <table className="pd-results-nutrients">
          <thead>
            <tr>
              <th scope="col">{t('Nutriente')}</th>
              <th scope="col">{t('Receita')}</th>
              <th scope="col">{t('Por dia')}</th>
              {basis !== 'ms' ? <th scope="col">{t('Por 100 g MN')}</th> : null}
              {basis !== 'mn' ? <th scope="col">{t('Por 100 g MS')}</th> : null}
              <th scope="col">{t('Por 1.000 kcal')}</th>
            </tr>
          </thead>
          <tbody>
            {rows.map(({ nutrient }) => (
              <tr key={nutrient.code}>
                <th scope="row">{nutrient.name} <span className="pd-muted">({nutrient.unit})</span></th>
                <td>{tableNumber(composition.totals[nutrient.code])}</td>
                <td>{tableNumber(perDay(nutrient.code))}</td>
                {basis !== 'ms' ? <td>{tableNumber(composition.per100gAsFed[nutrient.code])}</td> : null}
                {basis !== 'mn' ? <td>{tableNumber(composition.per100gDryMatter[nutrient.code])}</td> : null}
                <td>{tableNumber(composition.per1000kcal[nutrient.code])}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </Card>
  );
});
