// "Buscar por patologia": pick pathologies, see the nutraceuticals linked to them (principal ones
// first), mark some and start a prescription with them.
import { useEffect, useMemo, useState, type MouseEvent } from 'react';
import { principalNutraceuticals, type PrincipalNutraceutical } from '../../engine';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { useEngine } from '../../ui/hooks/useEngine';
import { pathologyDisplayName, pathologyFitsSpecies, type CatalogSpecies, type KeyedRow, type PathologyRow } from '../catalog';
import { setPrincipal, type LinkRow, type UsageRow } from '../catalogData';
import { useSpecialties } from '../../account/useSpecialties';
import { useSession } from '../../session/SessionProvider';
import { candidates, managesPathology, mayChangeNutraceutical, pathologyMatches, sortPathologies, specialtyFirst, type Rights } from '../catalogModel';
import { useDoseText } from './doseText';
import { InlineDose } from './InlineDose';
import { pathologySpeciesText, speciesText } from './labels';

export interface PathologySearchViewProps {
  rows: readonly KeyedRow[];
  pathologies: readonly PathologyRow[];
  links: readonly LinkRow[];
  usage: readonly UsageRow[];
  rights: Rights;
  selected: string[];
  onSelect: (ids: string[]) => void;
  onLinksChanged: () => void;
  /** A row's dose changed in place. */
  onRowsChanged: () => void;
  onNewPathology: () => void;
  onEditPathology: (row: PathologyRow) => void;
  onPrescribe: (ids: string[]) => void;
}

const shownUntilExpanded = 24;

export function PathologySearchView(props: PathologySearchViewProps) {
  const { rows, pathologies, links, usage, rights, selected, onSelect } = props;
  const engine = useEngine();
  const doseText = useDoseText();
  const [query, setQuery] = useState('');
  const [expanded, setExpanded] = useState(false);
  const [species, setSpecies] = useState<CatalogSpecies | null>(null);
  const [allOnly, setAllOnly] = useState(false);
  const [tab, setTab] = useState<'principais' | 'todos' | null>(null);
  const [marked, setMarked] = useState<string[]>([]);
  const [error, setError] = useState<string | null>(null);

  const { session } = useSession();
  const { codes } = useSpecialties(session?.user.id ?? null);
  const active = useMemo(
    () => specialtyFirst(sortPathologies(pathologies.filter((row) => row.active && pathologyFitsSpecies(row, species))), codes),
    [pathologies, species, codes],
  );
  const matching = active.filter((row) => pathologyMatches(row, query));
  const listed = expanded || query.trim() ? matching : matching.slice(0, shownUntilExpanded);
  const allowedIds = useMemo(() => rows.filter((row) => species === null || row.species === null || row.species === species).map((row) => row.id), [rows, species]);
  const selectedLinks = useMemo(() => links.filter((link) => selected.includes(link.pathology_id)), [links, selected]);
  const principals = useMemo(() => {
    const answer = engine.calculate(() => principalNutraceuticals({ links: selectedLinks, usage: [...usage], allowedIds }));
    return new Map((answer?.result ?? []).map((p): [string, PrincipalNutraceutical] => [p.nutraceutical_id, p]));
  }, [engine, selectedLinks, usage, allowedIds]);
  const all = useMemo(() => candidates(rows, selectedLinks, selected, new Set(principals.keys()), species), [rows, selectedLinks, selected, principals, species]);
  const servingAll = allOnly && selected.length >= 2 ? all.filter((c) => c.serves.length === selected.length) : all;
  const principalRows = servingAll.filter((c) => principals.has(c.row.id));
  const shownTab = tab ?? (principalRows.length > 0 ? 'principais' : 'todos');
  const shown = shownTab === 'principais' ? principalRows : servingAll;
  const single = selected.length === 1 ? pathologies.find((row) => row.id === selected[0]) ?? null : null;
  const canStar = single !== null && managesPathology(props.rights, single);
  const pathologyName = (id: string) => pathologyDisplayName(pathologies.find((row) => row.id === id)?.name ?? '');

  useEffect(() => setTab(null), [selected]);

  const star = async (nutraId: string, featured: boolean | null) => {
    if (!single) return;
    setError(null);
    try {
      await setPrincipal(single.id, nutraId, featured);
      props.onLinksChanged();
    } catch (failure) {
      setError(errorText(failure));
    }
  };
  const onStarClick = (nutraId: string) => void star(nutraId, !principals.has(nutraId));
  const onStarMenu = (event: MouseEvent, nutraId: string) => {
    const link = selectedLinks.find((l) => l.nutraceutical_id === nutraId);
    if (link?.featured === null || link?.featured === undefined) return;
    event.preventDefault();
    void star(nutraId, null);
  };
  const toggle = (id: string) => setMarked((list) => (list.includes(id) ? list.filter((x) => x !== id) : [...list, id]));

  return (
    <section aria-label={t('Buscar por patologia')}>
      <div className="pd-list-toolbar pd-catalog-filters">
        <input
          type="search"
          className="pd-list-search"
          aria-label={t('Buscar patologia (ex.: renal, artrose, pele)…')}
          placeholder={t('Buscar patologia (ex.: renal, artrose, pele)…')}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
        <select
          aria-label={t('Espécie')}
          value={species ?? ''}
          onChange={(event) => {
            setSpecies((event.target.value || null) as CatalogSpecies | null);
            setMarked([]);
          }}
        >
          <option value="">{t('Cães e gatos')}</option>
          <option value="cao">{t('Cão')}</option>
          <option value="gato">{t('Gato')}</option>
        </select>
        <Button onClick={props.onNewPathology}>{t('Nova patologia')}</Button>
      </div>
      {selected.length ? (
        <ul className="pd-catalog-pills" aria-label={t('Patologias escolhidas')}>
          {selected.map((id) => (
            <li key={id}>
              <button type="button" className="pd-catalog-pill" onClick={() => onSelect(selected.filter((x) => x !== id))} aria-label={t('Tirar {p}', { p: pathologyName(id) })}>
                ✓ {pathologyName(id)} ×
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      {matching.length === 0 ? <p className="pd-muted">{t('Nenhuma patologia encontrada.')}</p> : null}
      <ul className="pd-catalog-chips">
        {listed
          .filter((row) => !selected.includes(row.id))
          .map((row) => (
            <li key={row.id}>
              <button type="button" className="pd-catalog-chip" onClick={() => onSelect([...selected, row.id])}>
                {pathologyDisplayName(row.name)}
                {species === null && (row.species ?? []).length === 1 ? ` · ${pathologySpeciesText(row.species)}` : ''}
                {row.clinic_id ? ` (${t('da clínica')})` : ''}
              </button>
            </li>
          ))}
      </ul>
      {!expanded && !query.trim() && matching.length > shownUntilExpanded ? (
        <Button onClick={() => setExpanded(true)}>{t('Ver todas as patologias')}</Button>
      ) : null}
      {error ? <Alert tone="error">{error}</Alert> : null}
      {selected.length ? (
        <div className="pd-catalog-results">
          {selected.length >= 2 ? (
            <label className="pd-catalog-check">
              <input type="checkbox" checked={allOnly} onChange={(event) => setAllOnly(event.target.checked)} />
              {t('Só os que atendem todas')}
            </label>
          ) : null}
          {single && canStar ? <Button onClick={() => props.onEditPathology(single)}>{t('Pôr ou tirar nutracêuticos desta patologia')}</Button> : null}
          <div role="tablist" className="pd-catalog-tabs">
            <button type="button" role="tab" aria-selected={shownTab === 'principais'} onClick={() => setTab('principais')}>
              ★ {t('Principais')} ({principalRows.length})
            </button>
            <button type="button" role="tab" aria-selected={shownTab === 'todos'} onClick={() => setTab('todos')}>
              {t('Todos')} ({servingAll.length})
            </button>
          </div>
          {shownTab === 'principais' ? (
            <p className="pd-catalog-note">
              {t('Principais: os escolhidos pelo Prof. Velmo (★) e, até ele escolher, os mais prescritos pelos veterinários entre os indicados. Veja todos em "Todos".')}
            </p>
          ) : null}
          {shown.length === 0 ? (
            <p className="pd-muted">{allOnly && selected.length >= 2 ? t('Nenhum nutracêutico atende todas essas patologias.') : t('Nenhum nutracêutico ligado a essas patologias.')}</p>
          ) : (
            <ul className="pd-catalog-rows">
              {shown.map(({ row, serves }) => {
                const principal = principals.get(row.id);
                return (
                  <li key={row.id} className="pd-catalog-row">
                    <div className="pd-catalog-row-head">
                      <input type="checkbox" aria-label={t('Marcar {name} para a receita', { name: row.name })} checked={marked.includes(row.id)} onChange={() => toggle(row.id)} />
                      {canStar ? (
                        <button
                          type="button"
                          className="pd-catalog-star"
                          aria-pressed={Boolean(principal)}
                          aria-label={principal ? t('Principal') : t('Marcar como principal')}
                          onClick={() => onStarClick(row.id)}
                          onContextMenu={(event) => onStarMenu(event, row.id)}
                        >
                          {principal ? '★' : '☆'}
                        </button>
                      ) : null}
                      <a href={`#/nutraceuticos/${row.id}`}>{row.name}</a>
                      {principal ? <Badge tone="ok">★ {principal.reason === 'consultor' ? t('Principal · Prof. Velmo') : t('Principal · {k} receitas no Pradelo', { k: principal.n })}</Badge> : null}
                      <span className="pd-muted">
                        {serves.length === selected.length && selected.length > 1
                          ? t('Atende as {n}', { n: selected.length })
                          : selected.length > 1
                            ? `(${serves.map(pathologyName).join(', ')})`
                            : ''}
                      </span>
                      {row.clinic_id ? <Badge tone="info">{t('Da clínica')}</Badge> : null}
                    </div>
                    <span className="pd-muted">
                      {speciesText(row.species)} · {doseText(row.dose_min_per_kg, row.dose_max_per_kg, row.unit)}
                    </span>
                    {mayChangeNutraceutical(rights, row) ? (
                      <InlineDose row={row} onSaved={props.onRowsChanged} />
                    ) : row.clinic_id === null ? (
                      <a className="pd-catalog-sublink" href={`#/nutraceuticos/${row.id}`}>
                        {t('Copiar para a clínica e ajustar a dose')}
                      </a>
                    ) : null}
                  </li>
                );
              })}
            </ul>
          )}
          <div className="pd-catalog-marks">
            <p aria-live="polite">
              {marked.length === 0
                ? t('Marque os nutracêuticos (caixinha ao lado de cada um) para fazer a receita.')
                : marked.length === 1
                  ? t('1 nutracêutico marcado para a receita')
                  : t('{n} nutracêuticos marcados para a receita', { n: marked.length })}
            </p>
            <Button variant="primary" disabled={marked.length === 0} onClick={() => props.onPrescribe(marked)}>
              {t('Fazer receita')}
            </Button>
            <Button onClick={() => setMarked([])}>{t('Desmarcar')}</Button>
            <Button onClick={() => setMarked(shown.map((c) => c.row.id))}>{t('Marcar todos')}</Button>
          </div>
        </div>
      ) : null}
    </section>
  );
}
