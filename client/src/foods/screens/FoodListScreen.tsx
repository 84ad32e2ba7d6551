// The food list: search over the clinic's index with every filter, the validation view of the
// food editors, and the ranking by nutrient.
import { ToolbarField } from '../components/ToolbarField';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { FoodSearchFilters, FoodGroupCode } from '../../engine/foodText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { EmptyState } from '../../ui/EmptyState';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { useAnswer } from '../../ui/hooks/useRows';
import { FoodRankingPanel } from '../components/FoodRankingPanel';
import { FoodTypeOptions } from '../components/FoodTypeOptions';
import { TableSelect } from '../components/TableSelect';
import { useFoodsBasics, useTableChoice } from '../components/useFoodsBasics';
import { foodsWithOpenCorrections, productQueueCount, searchFoods, submissionsToComplete } from '../foodsData';
import { foodSubLine, tableCitations, tableLabel } from '../labels';
import '../foods.css';

const queryLimit = 100;
const firstPage = 200;
const morePage = 400;
const validateType = 'validar';
const noIds: string[] = [];

function filtersFor(type: string, species: string, table: string, corrections: string[]): FoodSearchFilters {
  const filters: FoodSearchFilters = { listAll: true, table };
  if (species === 'cao' || species === 'gato') filters.species = species;
  if (type === 'alimento' || type === 'racao' || type === 'suplemento') filters.kind = type;
  else if (type.startsWith('g:')) {
    filters.kind = 'alimento';
    filters.group = type.slice(2) as FoodGroupCode;
  } else if (type === 'clinica') filters.clinicOnly = true;
  else if (type === validateType) {
    filters.toValidate = true;
    filters.correctionFoodIds = corrections;
  }
  return filters;
}

export default function FoodListScreen() {
  const basics = useFoodsBasics();
  const { clinicId, foodEditor, index, catalog, groups, groupLabel } = basics;
  const { tables, table, setTable } = useTableChoice(index.data);
  const [view, setView] = useState<'buscar' | 'ranking'>('buscar');
  const [query, setQuery] = useState('');
  const [type, setType] = useState('');
  const [species, setSpecies] = useState('');
  const [limit, setLimit] = useState(firstPage);
  const search = useRef<HTMLInputElement>(null);

  const corrections = useAnswer<string[]>(foodEditor ? () => foodsWithOpenCorrections() : null, [foodEditor]);
  const toComplete = useAnswer<number>(clinicId ? () => submissionsToComplete(clinicId) : null, [clinicId]);
  const queue = useAnswer<number>(foodEditor ? () => productQueueCount() : null, [foodEditor]);
  const correctionIds = corrections.data ?? noIds;
  const withCorrections = useMemo(() => new Set(correctionIds), [correctionIds]);

  useEffect(() => setLimit(firstPage), [query, type, species]);
  useEffect(() => search.current?.focus(), [view, index.data]);

  const counts = useMemo(() => {
    const byKind = { alimento: 0, racao: 0, suplemento: 0 };
    for (const entry of index.data?.entries ?? []) if (!entry.inactive) byKind[entry.kind] += 1;
    return byKind;
  }, [index.data]);

  const toValidate = useMemo(
    () => (index.data && foodEditor ? searchFoods(index.data, '', filtersFor(validateType, '', 'todas', correctionIds), 0).matched : 0),
    [index.data, foodEditor, correctionIds],
  );

  const validating = type === validateType;
  const hasQuery = query.trim() !== '';
  const found = useMemo(() => {
    if (!index.data) return null;
    const effectiveLimit = validating ? 0 : hasQuery ? queryLimit : limit;
    return searchFoods(index.data, query, filtersFor(type, species, validating ? 'todas' : table, correctionIds), effectiveLimit);
  }, [index.data, query, type, species, table, limit, correctionIds, validating, hasQuery]);

  const showTables = tables.length >= 2;
  const citation = tableCitations[table];

  return (
    <div className="pd-food-list">
      <PageHeader
        title="Alimentos"
        subtitle={index.data ? t('{a} alimentos, {r} rações e {s} suplementos', { a: counts.alimento, r: counts.racao, s: counts.suplemento }) : undefined}
        actions={
          <>
            {foodEditor ? (
              <a className="pd-button pd-button-secondary" href="#/alimentos/novo?base=1">
                {t('Novo na base Pradelo')}
              </a>
            ) : null}
            <a className="pd-button pd-button-secondary" href="#/alimentos/envios">
              {t('Enviar produto para a base')}
            </a>
            <a className="pd-button pd-button-secondary" href="#/alimentos/importar">
              {t('Importar planilha')}
            </a>
            <a className="pd-button pd-button-primary" href="#/alimentos/novo">
              {t('Novo alimento')}
            </a>
          </>
        }
      />
      {toComplete.data ? (
        <Alert tone="info">
          {t('A equipe pediu para completar {n} produto(s) que você enviou.', { n: toComplete.data })}{' '}
          <a href="#/alimentos/envios">{t('Ver envios')}</a>
        </Alert>
      ) : null}
      {queue.data ? (
        <Alert tone="info">
          {t('{n} produto(s) enviado(s) por veterinários aguardando a sua análise.', { n: queue.data })}{' '}
          <a href="#/alimentos/envios">{t('Abrir a fila')}</a>
        </Alert>
      ) : null}
      {foodEditor && toValidate > 0 && !validating ? (
        <Alert tone="warn">
          {t('{n} da base aguardando a sua validação.', { n: toValidate })}{' '}
          <button type="button" className="pd-link-button" onClick={() => setType(validateType)}>
            {t('Ver para validar')}
          </button>
        </Alert>
      ) : null}
      <div className="pd-segmented" role="group" aria-label={t('Alimentos')}>
        <button type="button" aria-pressed={view === 'buscar'} onClick={() => setView('buscar')}>
          {t('Buscar')}
        </button>
        <button type="button" aria-pressed={view === 'ranking'} onClick={() => setView('ranking')}>
          {t('Ordenar por nutriente')}
        </button>
      </div>
      {index.error ? <Alert tone="error">{index.error}</Alert> : null}
      {index.loading && !index.data ? <Loading text="Carregando a tabela de alimentos…" /> : null}
      {index.data && clinicId && view === 'ranking' && catalog ? (
        <FoodRankingPanel
          clinicId={clinicId}
          index={index.data}
          catalog={catalog}
          groups={groups}
          tables={tables}
          table={table}
          onTable={setTable}
          title="Quem tem mais (ou menos) de cada nutriente"
        />
      ) : null}
      {index.data && view === 'buscar' ? (
        <>
          <div className="pd-food-toolbar">
            <ToolbarField label="Buscar" className="pd-food-search">
              <input ref={search} type="search" value={query} placeholder={t('Buscar: frango cozido, arroz, golden…')} onChange={(event) => setQuery(event.target.value)} />
            </ToolbarField>
            <ToolbarField label="Tipo">
              <select value={type} onChange={(event) => setType(event.target.value)}>
                <FoodTypeOptions groups={groups} />
                <option value="clinica">{t('Só os da clínica')}</option>
                {foodEditor ? <option value={validateType}>{t('Para validar ({n})', { n: toValidate })}</option> : null}
              </select>
            </ToolbarField>
            {validating ? null : <TableSelect tables={tables} value={table} onChange={setTable} />}
            <ToolbarField label="Espécie">
              <select value={species} onChange={(event) => setSpecies(event.target.value)}>
                <option value="">{t('Cães e gatos')}</option>
                <option value="cao">{t('Cão')}</option>
                <option value="gato">{t('Gato')}</option>
              </select>
            </ToolbarField>
          </div>
          {validating ? (
            <p className="pd-food-note">
              {t('Cadastrados pela equipe e ainda escondidos dos usuários. Abra cada um, confira os valores e clique em Validar (ou corrija em Editar na base).')}
            </p>
          ) : null}
          {found && found.foods.length === 0 ? (
            <EmptyState title={validating ? 'Nada aguardando validação' : 'Nenhum alimento encontrado'} />
          ) : null}
          {found && found.foods.length > 0 ? (
            <ul className="pd-food-rows" aria-label={t('Alimentos')}>
              {found.foods.map((food) => (
                <li key={food.id}>
                  <a href={`#/alimentos/${encodeURIComponent(food.id)}`}>
                    <span className="pd-food-name">{food.name}</span>
                    {food.review_status === 'pendente' ? <Badge tone="warn">{t('Aguardando validação')}</Badge> : null}
                    {withCorrections.has(food.id) ? <Badge tone="info">{t('Correção para validar')}</Badge> : null}
                    <span className="pd-food-sub">{foodSubLine(food, groupLabel, showTables)}</span>
                  </a>
                </li>
              ))}
            </ul>
          ) : null}
          {found && hasQuery && !validating && found.foods.length === queryLimit ? (
            <p className="pd-food-note">{t('Mostrando os 100 primeiros. Refine a busca para achar outros.')}</p>
          ) : null}
          {found && !hasQuery && !validating && found.matched > found.foods.length ? (
            <Button onClick={() => setLimit((count) => count + morePage)}>{t('Mostrar mais')}</Button>
          ) : null}
          {showTables && citation && !validating ? (
            <p className="pd-food-citation">{t('{t}. Fonte: {c}', { t: tableLabel(table), c: citation })}</p>
          ) : null}
        </>
      ) : null}
    </div>
  );
}
