// "Nutracêuticos × patologias": pick pathologies, see their nutraceuticals for the patient's
// species (principal ones first, those serving every pathology highlighted) with the dose for the
// dose weight, read what each is for, and add it as a picked catalog row.
import { useId, useMemo, useState } from 'react';
import { useSpecialties } from '../../account/useSpecialties';
import { pathologyDisplayName, pathologyFitsSpecies, type KeyedRow } from '../../catalog/catalog';
import { loadUsage } from '../../catalog/catalogData';
import { candidates, pathologyMatches, sortPathologies, specialtyFirst } from '../../catalog/catalogModel';
import { nutraDoseText, principalNutraceuticals, type PrincipalNutraceutical } from '../../engine/nutraceuticals';
import { doseByWeight } from '../../engine/prescriptions';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Modal } from '../../ui/Modal';
import { formatNumber } from '../../ui/format';
import type { Engine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import type { LinkedPathologies } from '../prescriptionsData';
import { rangeText } from './ItemRow';
import '../../catalog/catalog.css';

export interface PathologyNutraCardProps {
  species: 'cao' | 'gato';
  weightKg: number | null;
  catalog: readonly KeyedRow[];
  linked: LinkedPathologies;
  /** Catalog ids already in the prescription. */
  present: ReadonlySet<string>;
  engine: Engine;
  mayAdd: boolean;
  onAdd(row: KeyedRow): void;
}

const shownUntilExpanded = 24;

export function PathologyNutraCard({ species, weightKg, catalog, linked, present, engine, mayAdd, onAdd }: PathologyNutraCardProps) {
  const { session } = useSession();
  const { codes } = useSpecialties(session?.user.id ?? null);
  const usage = useAnswer(async () => ({ data: await loadUsage(), error: null }), []);
  const [query, setQuery] = useState('');
  const [expanded, setExpanded] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  const [tab, setTab] = useState<'principais' | 'todos' | null>(null);
  const [reading, setReading] = useState<KeyedRow | null>(null);
  const titleId = useId();

  const pathologies = useMemo(
    () => specialtyFirst(sortPathologies(linked.pathologies.filter((row) => row.active && pathologyFitsSpecies(row, species))), codes),
    [linked.pathologies, species, codes],
  );
  const matching = pathologies.filter((row) => !selected.includes(row.id) && pathologyMatches(row, query));
  const listed = expanded || query.trim() ? matching : matching.slice(0, shownUntilExpanded);
  const rows = useMemo(() => catalog.filter((row) => row.active && !row.is_medicine), [catalog]);
  const selectedLinks = useMemo(() => linked.links.filter((link) => selected.includes(link.pathology_id)), [linked.links, selected]);
  const principals = useMemo(() => {
    const allowedIds = rows.filter((row) => row.species === null || row.species === species).map((row) => row.id);
    const answer = engine.calculate(() => principalNutraceuticals({ links: selectedLinks, usage: usage.data ?? [], allowedIds }))?.result ?? [];
    return new Map(answer.map((p): [string, PrincipalNutraceutical] => [p.nutraceutical_id, p]));
  }, [rows, species, selectedLinks, usage.data, engine]);
  const all = useMemo(() => candidates(rows, selectedLinks, selected, new Set(principals.keys()), species), [rows, selectedLinks, selected, principals, species]);
  const principalRows = all.filter((c) => principals.has(c.row.id));
  const shownTab = tab ?? (principalRows.length > 0 ? 'principais' : 'todos');
  const shown = shownTab === 'principais' ? principalRows : all;
  const nameOf = (id: string) => pathologyDisplayName(linked.pathologies.find((row) => row.id === id)?.name ?? '');
  const choose = (ids: string[]) => {
    setSelected(ids);
    setTab(null);
  };

  const doseLine = (row: KeyedRow) => {
    const perKg = engine.calculate(() => nutraDoseText({ min: row.dose_min_per_kg, max: row.dose_max_per_kg, unit: row.unit }))?.result ?? '';
    const range = weightKg !== null && (row.dose_min_per_kg !== null || row.dose_max_per_kg !== null)
      ? engine.calculate(() => doseByWeight({ doseMinPerKg: row.dose_min_per_kg, doseMaxPerKg: row.dose_max_per_kg, weightKg }))?.result
      : null;
    const forWeight = range && !range.note ? rangeText(range.minimum, range.maximum, row.unit) : '';
    return forWeight ? `${perKg} · ${t('para {w} kg: {dose}', { w: formatNumber(weightKg, 2), dose: forWeight })}` : perKg;
  };
  const addButton = (row: KeyedRow) =>
    present.has(row.id) ? <Badge tone="ok">{t('Na prescrição')}</Badge> : mayAdd ? <Button onClick={() => onAdd(row)}>{t('Adicionar')}</Button> : null;

  return (
    <Card title="Nutracêuticos × patologias" actions={<span className="pd-muted">{[species === 'gato' ? t('Gato') : t('Cão'), weightKg !== null ? `${formatNumber(weightKg, 2)} kg` : t('Sem peso registrado')].join(' · ')}</span>}>
      <p>{t('Escolha uma ou mais patologias. Os que servem para todas ficam em destaque.')}</p>
      <input
        type="search"
        className="pd-rx-search"
        aria-label={t('Buscar patologia (ex.: renal, artrose, pele)…')}
        placeholder={t('Buscar patologia (ex.: renal, artrose, pele)…')}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      {selected.length ? (
        <ul className="pd-catalog-pills" aria-label={t('Patologias escolhidas')}>
          {selected.map((id) => (
            <li key={id}>
              <button type="button" className="pd-catalog-pill" onClick={() => choose(selected.filter((x) => x !== id))} aria-label={t('Tirar {p}', { p: nameOf(id) })}>
                ✓ {nameOf(id)} ×
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      {matching.length === 0 && selected.length === 0 ? <p className="pd-muted">{t('Nenhuma patologia encontrada.')}</p> : null}
      <ul className="pd-catalog-chips">
        {listed.map((row) => (
          <li key={row.id}>
            <button type="button" className="pd-catalog-chip" onClick={() => choose([...selected, row.id])}>
              {pathologyDisplayName(row.name)}
              {row.clinic_id ? ` (${t('da clínica')})` : ''}
            </button>
          </li>
        ))}
      </ul>
      {!expanded && !query.trim() && matching.length > shownUntilExpanded ? <Button onClick={() => setExpanded(true)}>{t('Ver todas as patologias')}</Button> : null}
      {selected.length ? (
        <>
          <div role="tablist" className="pd-catalog-tabs">
            <button type="button" role="tab" aria-selected={shownTab === 'principais'} onClick={() => setTab('principais')}>
              ★ {t('Principais')} ({principalRows.length})
            </button>
            <button type="button" role="tab" aria-selected={shownTab === 'todos'} onClick={() => setTab('todos')}>
              {t('Todos')} ({all.length})
            </button>
          </div>
          {shown.length === 0 ? (
            <p className="pd-muted">
              {selected.length >= 2 ? t('Nenhum nutracêutico atende todas essas patologias para esta espécie.') : t('Nenhum nutracêutico ligado a essas patologias para esta espécie.')}
            </p>
          ) : (
            <ul className="pd-catalog-rows">
              {shown.map(({ row, serves }) => {
                const principal = principals.get(row.id);
                const servesAll = serves.length === selected.length;
                return (
                  <li key={row.id} className={`pd-catalog-row${servesAll && selected.length > 1 ? ' pd-rx-serves-all' : ''}`}>
                    <div className="pd-catalog-row-head">
                      <strong>{row.name}</strong>
                      {principal ? <Badge tone="ok">★ {principal.reason === 'consultor' ? t('Principal · Prof. Velmo') : t('Principal · {k} receitas no Pradelo', { k: principal.n })}</Badge> : null}
                      {selected.length > 1 ? (
                        <span className="pd-muted">{servesAll ? t('Atende as {n}', { n: selected.length }) : `(${serves.map(nameOf).join(', ')})`}</span>
                      ) : null}
                    </div>
                    <span className="pd-muted">{doseLine(row)}</span>
                    <div className="pd-rx-actions">
                      <Button onClick={() => setReading(row)}>{t('Para que serve')}</Button>
                      {addButton(row)}
                    </div>
                  </li>
                );
              })}
            </ul>
          )}
        </>
      ) : null}
      {reading ? (
        <Modal labelledBy={titleId} onCancel={() => setReading(null)}>
          <h2 id={titleId}>{reading.name}</h2>
          <p className="pd-rx-notes">{(reading.notes ?? '').trim() || t('Sem observações no cadastro.')}</p>
          <div className="pd-rx-actions">
            <Button onClick={() => setReading(null)}>{t('Fechar')}</Button>
            {mayAdd && !present.has(reading.id) ? (
              <Button variant="primary" onClick={() => { onAdd(reading); setReading(null); }}>{t('Adicionar')}</Button>
            ) : null}
          </div>
        </Modal>
      ) : null}
    </Card>
  );
}

