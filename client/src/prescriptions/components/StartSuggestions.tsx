// "Começar por…": while the prescription is empty, the last prescription (per-kg doses redone
// when the weight moved 5 % or more), the principal nutraceuticals of the menu's pathology, and
// the way to the newest menu's gaps. Nothing enters until "Usar"; a failed read shows nothing.
import { useMemo } from 'react';
import type { KeyedRow } from '../../catalog/catalog';
import { loadUsage, type LinkRow } from '../../catalog/catalogData';
import { principalNutraceuticals } from '../../engine/nutraceuticals';
import { doseByWeight, doseWeightCheck, recalculatedAmount } from '../../engine/prescriptions';
import { translate as t } from '../../i18n';
import { navigate } from '../../routing/router';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatDate, formatNumber } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { appended, fits } from '../appending';
import { addCatalogItem, type Draft } from '../prescriptionModel';
import { startSources, type LinkedPathologies } from '../prescriptionsData';
import { contentOf, firstNames, menuPathology } from '../startSuggestions';

export interface StartSuggestionsProps {
  clinicId: string;
  patientId: string;
  petName: string;
  species: 'cao' | 'gato';
  rxId: string;
  draft: Draft;
  weightKg: number | null;
  catalog: readonly KeyedRow[];
  linked: LinkedPathologies;
  engine: Engine;
  onApply(draft: Draft): void;
}

const perKg = (row: KeyedRow | undefined) => !!row && (row.dose_min_per_kg !== null || row.dose_max_per_kg !== null);

export function StartSuggestions(props: StartSuggestionsProps) {
  const { clinicId, patientId, petName, species, draft, weightKg, catalog, linked, engine, onApply } = props;
  const sources = useAnswer(() => startSources(clinicId, patientId, props.rxId), [clinicId, patientId, props.rxId]);
  const usage = useAnswer(async () => ({ data: await loadUsage(), error: null }), []);
  const rowsById = useMemo(() => new Map(catalog.map((row) => [row.id, row])), [catalog]);
  const knownIds = useMemo(() => new Set(rowsById.keys()), [rowsById]);
  const suggested = (row: KeyedRow) =>
    engine.calculate(() => doseByWeight({ doseMinPerKg: row.dose_min_per_kg, doseMaxPerKg: row.dose_max_per_kg, weightKg }))?.result?.suggested ?? null;

  const last = sources.data?.last ?? null;
  const lastContent = last ? contentOf(last) : null;
  const lastCheck = last && lastContent
    ? engine.calculate(() =>
        doseWeightCheck({
          hasCatalogItems: lastContent.items.some((item) => item.nutraceutical_id !== null && rowsById.has(item.nutraceutical_id)),
          storedDoseWeightKg: last.row.dose_weight_kg,
          currentDoseWeightKg: weightKg,
        }),
      )?.result ?? null
    : null;
  const lastQuantities = (lastContent?.items ?? []).map((item) => {
    if (!lastCheck?.outdated || !item.nutraceutical_id || !perKg(rowsById.get(item.nutraceutical_id))) return item.quantity;
    return engine.calculate(() => recalculatedAmount({ quantity: item.quantity, factor: lastCheck.factor }))?.result ?? item.quantity;
  });

  const pathology = menuPathology(sources.data?.menus ?? [], linked.pathologies);
  const principals = useMemo(() => {
    if (!pathology?.pathologyId) return [];
    const allowed = catalog.filter((row) => row.active && !row.is_medicine && (row.species === null || row.species === species));
    const links: LinkRow[] = linked.links.filter((link) => link.pathology_id === pathology.pathologyId);
    const answer = engine.calculate(() => principalNutraceuticals({ links, usage: usage.data ?? [], allowedIds: allowed.map((row) => row.id) }))?.result ?? [];
    return answer.flatMap((principal) => {
      const row = rowsById.get(principal.nutraceutical_id);
      return row ? [{ row, consultant: principal.reason === 'consultor' }] : [];
    });
  }, [pathology?.pathologyId, catalog, species, linked.links, usage.data, engine, rowsById]);
  const menu = sources.data?.menus[0] ?? null;

  if (!sources.data || (!last && principals.length === 0 && !menu)) return null;

  const useLast = () => {
    if (!lastContent) return;
    const next = appended(engine, draft, lastContent, lastQuantities, knownIds);
    if (next) onApply(next);
  };
  const usePrincipals = () => {
    let next = draft;
    for (const { row } of [...principals].reverse()) next = addCatalogItem(next, row, suggested(row)).draft;
    onApply(next);
  };

  return (
    <Card title="Começar por…" actions={<Badge tone="info">{t('Em teste')}</Badge>}>
      <p>{t('Sugestões para começar a receita de {pet}. Nada entra sem você tocar em "Usar"; confira as doses antes de salvar.', { pet: petName })}</p>
      {last && lastContent ? (
        <section className="pd-rx-start" aria-label={t('Continuar a última receita')}>
          <h3>{t('Continuar a última receita')}</h3>
          <p>{t('De {d}: {itens}', { d: formatDate(last.row.issued_on), itens: firstNames(lastContent) })}</p>
          {lastCheck?.outdated ? <p className="pd-muted">{t('O peso mudou: as doses por kg vêm refeitas pelo peso de hoje.')}</p> : null}
          <Button onClick={useLast} disabled={!fits(draft, lastContent)}>{t('Usar')}</Button>
        </section>
      ) : null}
      {pathology && principals.length > 0 ? (
        <section className="pd-rx-start" aria-label={t('Principais para {p}', { p: pathology.name })}>
          <h3>{t('Principais para {p}', { p: pathology.name })}</h3>
          <ul>
            {principals.map(({ row, consultant }) => {
              const quantity = suggested(row);
              return (
                <li key={row.id}>
                  {consultant ? '★ ' : ''}
                  {row.name}
                  {quantity !== null ? ` · ${formatNumber(quantity, 3)} ${row.unit}` : ''}
                </li>
              );
            })}
          </ul>
          <Button onClick={usePrincipals}>{principals.length === 1 ? t('Usar este') : t('Usar os {n}', { n: principals.length })}</Button>
          <p className="pd-muted">{t('Patologia do cardápio de {pet}. ★ = escolhido pelo Prof. Velmo; os outros são os mais prescritos.', { pet: petName })}</p>
        </section>
      ) : null}
      {menu ? (
        <section className="pd-rx-start" aria-label={t('O que falta na dieta')}>
          <h3>{t('O que falta na dieta')}</h3>
          <p>{t('Abre o cardápio "{m}" na tabela completa: marque as % e toque em "Receituário".', { m: menu.name })}</p>
          <Button onClick={() => navigate(`/pacientes/${patientId}/cardapios/${menu.id}`)}>{t('Abrir o cardápio')}</Button>
        </section>
      ) : null}
    </Card>
  );
}
