// "Catálogo": the searchable list, with a pathology filter that shows the pathology's doses.
import { useMemo, useState } from 'react';
import { translate as t } from '../../i18n';
import { Badge } from '../../ui/Badge';
import { EmptyState } from '../../ui/EmptyState';
import { mergeSpecies, pathologyDisplayName, searchCatalog, type CatalogSpecies, type KeyedRow, type PathologyRow } from '../catalog';
import type { LinkRow } from '../catalogData';
import { pathologiesWithLinks } from '../catalogModel';
import { useDoseText } from './doseText';
import { speciesText } from './labels';

export interface CatalogViewProps {
  rows: readonly KeyedRow[];
  pathologies: readonly PathologyRow[] | null;
  links: readonly LinkRow[];
  initialPathology?: string;
}

export function CatalogView({ rows, pathologies, links, initialPathology = '' }: CatalogViewProps) {
  const doseText = useDoseText();
  const [query, setQuery] = useState('');
  const [species, setSpecies] = useState<CatalogSpecies | null>(null);
  const [pathologyId, setPathologyId] = useState(initialPathology);
  const [onlyClinic, setOnlyClinic] = useState(false);

  const nutraceuticals = useMemo(() => rows.filter((row) => !row.is_medicine), [rows]);
  const choices = useMemo(() => pathologiesWithLinks(pathologies ?? [], links, species), [pathologies, links, species]);
  const pathology = choices.find((row) => row.id === pathologyId) ?? null;
  const pathologyLinks = useMemo(
    () => new Map(links.filter((link) => link.pathology_id === pathology?.id).map((link) => [link.nutraceutical_id, link])),
    [links, pathology],
  );
  const found = useMemo(() => {
    const pool = pathology ? nutraceuticals.filter((row) => pathologyLinks.has(row.id)) : nutraceuticals;
    return searchCatalog(pool, { query, species, onlyClinic, limit: pathology ? 500 : 2000 });
  }, [nutraceuticals, pathology, pathologyLinks, query, species, onlyClinic]);
  const entries = useMemo(() => mergeSpecies(found), [found]);

  const doseOf = (row: KeyedRow) => {
    const link = pathologyLinks.get(row.id);
    if (link && (link.dose_min_per_kg !== null || link.dose_max_per_kg !== null)) {
      return `${doseText(link.dose_min_per_kg, link.dose_max_per_kg, row.unit)} (${t('nesta patologia')})`;
    }
    return doseText(row.dose_min_per_kg, row.dose_max_per_kg, row.unit);
  };

  return (
    <section aria-label={t('Catálogo')}>
      <div className="pd-list-toolbar pd-catalog-filters" role="search">
        <input
          type="search"
          className="pd-list-search"
          aria-label={t('Buscar: ômega, taurina, antioxidante…')}
          placeholder={t('Buscar: ômega, taurina, antioxidante…')}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
        <select aria-label={t('Espécie')} value={species ?? ''} onChange={(event) => setSpecies((event.target.value || null) as CatalogSpecies | null)}>
          <option value="">{t('Cães e gatos')}</option>
          <option value="cao">{t('Cão')}</option>
          <option value="gato">{t('Gato')}</option>
        </select>
        <select aria-label={t('Patologia')} value={pathology?.id ?? ''} onChange={(event) => setPathologyId(event.target.value)}>
          <option value="">{pathologies ? t('Todas as patologias') : t('Carregando patologias…')}</option>
          {choices.map((row) => (
            <option key={row.id} value={row.id}>
              {pathologyDisplayName(row.name)}
            </option>
          ))}
        </select>
        <label className="pd-catalog-check">
          <input type="checkbox" checked={onlyClinic} onChange={(event) => setOnlyClinic(event.target.checked)} />
          {t('Só os da clínica')}
        </label>
      </div>
      {pathology ? (
        <p className="pd-catalog-note">
          {t('{n} nutracêuticos indicados em {p}. A dose ao lado é a da patologia, quando cadastrada; senão, a geral.', {
            n: found.length,
            p: pathologyDisplayName(pathology.name),
          })}
        </p>
      ) : null}
      {entries.length === 0 ? (
        <EmptyState title={onlyClinic && query.trim() === '' ? 'A clínica ainda não cadastrou nutracêuticos próprios' : 'Nenhum nutracêutico encontrado'}>
          {t('Cadastre um próprio ou copie um do catálogo para ajustar a dose.')}
        </EmptyState>
      ) : (
        <ul className="pd-catalog-rows">
          {entries.map((entry) => {
            const first = entry.rows[0]!;
            return (
              <li key={first.id} className="pd-catalog-row">
                <div className="pd-catalog-row-head">
                  {entry.rows.length === 1 ? <a href={`#/nutraceuticos/${first.id}`}>{first.name}</a> : <strong>{first.name}</strong>}
                  {first.clinic_id ? <Badge tone="info">{t('Da clínica')}</Badge> : null}
                </div>
                {entry.rows.length === 1 ? (
                  <span className="pd-muted">
                    {speciesText(first.species)} · {doseOf(first)}
                  </span>
                ) : (
                  <ul className="pd-catalog-species">
                    {entry.rows.map((row) => (
                      <li key={row.id}>
                        <a href={`#/nutraceuticos/${row.id}`}>{speciesText(row.species)}</a> · {doseOf(row)}
                      </li>
                    ))}
                  </ul>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
