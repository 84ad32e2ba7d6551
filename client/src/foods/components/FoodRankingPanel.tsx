// Foods ranked by one nutrient. The food list shows it; the menu editor embeds it with an
// "Adicionar" action. It loads once it scrolls near the view.
import { ToolbarField } from './ToolbarField';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { NutrientCatalog } from '../../engine/catalog';
import type { FoodGroupEntry } from '../../engine/foodText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Loading } from '../../ui/Loading';
import { formatNumber } from '../../ui/format';
import { useAnswer } from '../../ui/hooks/useRows';
import { foodRanking, type FoodsIndex, type RankingRow } from '../foodsData';
import { kindLabel } from '../labels';
import { FoodGroupOptions } from './FoodTypeOptions';
import { TableSelect } from './TableSelect';

export interface FoodRankingPanelProps {
  clinicId: string;
  index: FoodsIndex;
  catalog: NutrientCatalog;
  groups: FoodGroupEntry[];
  tables: string[];
  table: string;
  onTable(table: string): void;
  title: string;
  /** Embedded in the menu editor: names are plain text and each line offers to add the food. */
  onAdd?: (foodId: string) => void;
  inMenu?: ReadonlySet<string>;
  /** The nutrient to rank by, when the embedding screen picks it ("ver os mais ricos em …"). */
  nutrient?: string;
}

const firstLines = 15;
const moreLines = 30;

function useNearView(margin: number): [React.RefObject<HTMLDivElement | null>, boolean] {
  const ref = useRef<HTMLDivElement | null>(null);
  const [near, setNear] = useState(false);
  useEffect(() => {
    const element = ref.current;
    if (near || !element) return;
    if (typeof IntersectionObserver === 'undefined') {
      setNear(true);
      return;
    }
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) setNear(true);
    }, { rootMargin: `${margin}px` });
    observer.observe(element);
    return () => observer.disconnect();
  }, [near, margin]);
  return [ref, near];
}

function amountText(amount: number): string {
  return formatNumber(amount, Math.abs(amount) < 10 ? 2 : 1);
}

export function FoodRankingPanel(props: FoodRankingPanelProps) {
  const { clinicId, index, catalog, groups, tables, table, onTable, title, onAdd, inMenu } = props;
  const [ref, near] = useNearView(400);
  const [nutrient, setNutrient] = useState(props.nutrient ?? 'calcio');
  useEffect(() => {
    if (props.nutrient) setNutrient(props.nutrient);
  }, [props.nutrient]);
  const [order, setOrder] = useState<'mais' | 'menos'>('mais');
  const [type, setType] = useState('todos');
  const [query, setQuery] = useState('');
  const [shown, setShown] = useState(firstLines);

  const nutrients = useMemo(() => {
    const groupOrder = catalog.groups.map((group) => group.code);
    return catalog.nutrients
      .map((definition, position) => ({ definition, position }))
      .filter(({ definition }) => definition.code !== 'energia')
      .sort((a, b) => groupOrder.indexOf(a.definition.group) - groupOrder.indexOf(b.definition.group) || a.position - b.position)
      .map(({ definition }) => definition);
  }, [catalog]);
  const chosen = nutrients.find((definition) => definition.code === nutrient);

  const ranking = useAnswer<RankingRow[]>(
    near ? () => foodRanking({ clinicId, nutrient, order, type, table, query }) : null,
    [near, clinicId, nutrient, order, type, table, query],
  );
  useEffect(() => setShown(firstLines), [nutrient, order, type, table, query]);

  const rows = ranking.data ?? [];
  const nameOf = (row: RankingRow) => index.byId.get(row.food_id)?.name ?? row.name;
  const empty = query.trim()
    ? t('Nenhum alimento com "{q}" nesta lista. Confira o tipo e a tabela escolhidos.', { q: query.trim() })
    : t('Nenhum alimento com dado de {n}.', { n: t(chosen?.name ?? nutrient).toLocaleLowerCase() });

  return (
    <section className="pd-food-ranking" ref={ref} aria-labelledby="pd-food-ranking-title">
      <h2 id="pd-food-ranking-title">{t(title)}</h2>
      <div className="pd-food-toolbar">
        <ToolbarField label="Nutriente">
          <select value={nutrient} onChange={(event) => setNutrient(event.target.value)}>
            {nutrients.map((definition) => (
              <option key={definition.code} value={definition.code}>
                {t(definition.name)}
              </option>
            ))}
          </select>
        </ToolbarField>
        <ToolbarField label="Ordem">
          <select value={order} onChange={(event) => setOrder(event.target.value === 'menos' ? 'menos' : 'mais')}>
            <option value="mais">{t('Quem tem mais')}</option>
            <option value="menos">{t('Quem tem menos')}</option>
          </select>
        </ToolbarField>
        <ToolbarField label="Tipo">
          <select value={type} onChange={(event) => setType(event.target.value)}>
            <option value="todos">{t('Todos os tipos')}</option>
            <option value="alimento">{t('Alimentos')}</option>
            <FoodGroupOptions groups={groups} />
            <option value="racao">{t('Rações')}</option>
            <option value="produtos">{t('Produtos comerciais da clínica')}</option>
            <option value="suplemento">{t('Suplementos')}</option>
          </select>
        </ToolbarField>
        <TableSelect tables={tables} value={table} onChange={onTable} />
        <ToolbarField label="Filtrar" className="pd-food-ranking-filter">
          <input type="search" value={query} placeholder={t('Ex.: fígado, sardinha')} onChange={(event) => setQuery(event.target.value)} />
        </ToolbarField>
      </div>
      {ranking.error ? <Alert tone="error">{ranking.error}</Alert> : null}
      {ranking.loading && !ranking.data ? <Loading /> : null}
      {ranking.data && rows.length === 0 ? <p className="pd-food-empty">{empty}</p> : null}
      {rows.length > 0 ? (
        <ol className="pd-food-ranking-rows">
          {rows.slice(0, shown).map((row) => (
            <li key={row.food_id}>
              <span className="pd-food-rank">{row.rank}</span>
              {onAdd ? <span className="pd-food-name">{nameOf(row)}</span> : <a className="pd-food-name" href={`#/alimentos/${encodeURIComponent(row.food_id)}`}>{nameOf(row)}</a>}
              <span className="pd-food-kind">{kindLabel(row)}</span>
              <span className="pd-food-amount">
                {amountText(row.amount_per_100g)} {chosen?.unit ?? ''}
              </span>
              {onAdd ? (
                inMenu?.has(row.food_id) ? (
                  <Badge tone="ok">{t('No cardápio')}</Badge>
                ) : (
                  // The visible word starts the accessible name (speech control users say what they see).
                  <Button onClick={() => onAdd(row.food_id)} title={t('Pôr {n} no cardápio', { n: nameOf(row) })}>
                    {t('Adicionar')}
                    <span className="pd-visually-hidden"> {nameOf(row)}</span>
                  </Button>
                )
              ) : null}
            </li>
          ))}
        </ol>
      ) : null}
      {rows.length > shown ? <Button onClick={() => setShown((count) => count + moreLines)}>{t('Mostrar mais')}</Button> : null}
    </section>
  );
}
