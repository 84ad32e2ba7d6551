import { useMemo, useState } from 'react';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { EmptyState } from '../../ui/EmptyState';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { useRows } from '../../ui/hooks/useRows';
import { errorText } from '../../errors/errorText';
import { isCommercialMedicine, medicationClass, medicationClasses, normalizeNotes, searchCatalog, type CatalogSpecies } from '../catalog';
import { loadCatalog } from '../catalogData';
import { speciesText } from '../components/labels';
import '../catalog.css';

type Kind = 'todos' | 'manipulados' | 'comerciais';

export default function MedicationsScreen() {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const catalog = useRows(clinicId ? () => loadCatalog(clinicId) : null, [clinicId]);
  const [query, setQuery] = useState('');
  const [species, setSpecies] = useState<CatalogSpecies | null>(null);
  const [kind, setKind] = useState<Kind>('todos');
  const [medicationClassFilter, setClassFilter] = useState('');
  const [open, setOpen] = useState<string | null>(null);

  const medicines = useMemo(() => (catalog.data ?? []).filter((row) => row.is_medicine), [catalog.data]);
  const classes = useMemo(() => medicationClasses(medicines), [medicines]);
  const shown = useMemo(
    () =>
      searchCatalog(medicines, { query, species, limit: 2000 }).filter(
        (row) =>
          (kind === 'todos' || (kind === 'comerciais') === isCommercialMedicine(row.notes)) &&
          (medicationClassFilter === '' || medicationClass(row.notes) === medicationClassFilter),
      ),
    [medicines, query, species, kind, medicationClassFilter],
  );

  return (
    <div className="pd-catalog">
      <PageHeader title="Medicamentos" subtitle={catalog.data ? t('{n} medicamentos', { n: medicines.length }) : undefined} />
      <p className="pd-catalog-intro">
        {t('Base separada dos nutracêuticos: ativos manipulados e medicamentos veterinários comerciais registrados no MAPA. Não há dose no cadastro: siga a bula e o seu critério. Na prescrição, use a aba "Medicamentos" da busca.')}
      </p>
      <div className="pd-list-toolbar pd-catalog-filters" role="search">
        <input
          type="search"
          className="pd-list-search"
          aria-label={t('Buscar: nome comercial, princípio ativo ou laboratório…')}
          placeholder={t('Buscar: nome comercial, princípio ativo ou laboratório…')}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
        <select aria-label={t('Espécie')} value={species ?? ''} onChange={(event) => setSpecies((event.target.value || null) as CatalogSpecies | null)}>
          <option value="">{t('Cães e gatos')}</option>
          <option value="cao">{t('Cão')}</option>
          <option value="gato">{t('Gato')}</option>
        </select>
        <select aria-label={t('Tipo')} value={kind} onChange={(event) => setKind(event.target.value as Kind)}>
          <option value="todos">{t('Manipulados e comerciais')}</option>
          <option value="manipulados">{t('Ativos manipulados')}</option>
          <option value="comerciais">{t('Comerciais (MAPA)')}</option>
        </select>
        <select aria-label={t('Classe')} value={medicationClassFilter} onChange={(event) => setClassFilter(event.target.value)}>
          <option value="">{t('Todas as classes')}</option>
          {classes.map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
      </div>
      {catalog.error ? <Alert tone="error">{errorText(catalog.error)}</Alert> : null}
      {catalog.loading && !catalog.data ? <Loading text="Carregando os medicamentos…" /> : null}
      {catalog.data && shown.length === 0 ? <EmptyState title="Nenhum medicamento encontrado" /> : null}
      <ul className="pd-catalog-rows">
        {shown.map((row) => {
          const rowClass = medicationClass(row.notes);
          return (
            <li key={row.id}>
              <button type="button" className="pd-catalog-row-button" aria-expanded={open === row.id} onClick={() => setOpen(open === row.id ? null : row.id)}>
                <strong>{row.name}</strong>
                <span className="pd-muted">
                  {isCommercialMedicine(row.notes) ? t('Comercial (MAPA)') : t('Ativo manipulado')}
                  {rowClass ? ` · ${rowClass}` : ''} · {speciesText(row.species)}
                </span>
              </button>
              {open === row.id ? <p className="pd-catalog-notes">{normalizeNotes(row.notes)}</p> : null}
            </li>
          );
        })}
      </ul>
    </div>
  );
}
