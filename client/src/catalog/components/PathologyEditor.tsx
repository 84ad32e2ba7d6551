// The pathology editor: a new pathology (name, species, place) or the nutraceuticals of one,
// saved as the pathology's full list of links in one call.
import { useId, useMemo, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { Modal } from '../../ui/Modal';
import { pathologyDisplayName, searchCatalog, type CatalogSpecies, type KeyedRow, type PathologyRow } from '../catalog';
import { insertPathology, replaceLinks } from '../catalogData';
import { pathologySpeciesText } from './labels';

export interface PathologyEditorProps {
  /** Absent: a new pathology. */
  pathology?: PathologyRow;
  rows: readonly KeyedRow[];
  linkedIds: readonly string[];
  onSaved: (pathologyId: string, created: boolean) => void;
  onCancel: () => void;
}

export function PathologyEditor({ pathology, rows, linkedIds, onSaved, onCancel }: PathologyEditorProps) {
  const { clinic, foodEditor } = useSession();
  const titleId = useId();
  const [name, setName] = useState('');
  const [species, setSpecies] = useState<CatalogSpecies | ''>('');
  const [base, setBase] = useState(foodEditor);
  const [marked, setMarked] = useState<string[]>([...linkedIds]);
  const [query, setQuery] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const chosenSpecies: CatalogSpecies | null = pathology ? ((pathology.species ?? []).length === 1 ? pathology.species![0]! : null) : species || null;
  const candidates = useMemo(
    () => searchCatalog(rows.filter((row) => row.active && !row.is_medicine), { query, species: chosenSpecies, limit: 600 }),
    [rows, query, chosenSpecies],
  );
  const byId = useMemo(() => new Map(rows.map((row) => [row.id, row])), [rows]);
  const toggle = (id: string) => setMarked((list) => (list.includes(id) ? list.filter((x) => x !== id) : [...list, id]));

  const save = async () => {
    if (!pathology && !name.trim()) return setError(t('Escreva o nome da patologia.'));
    if (!pathology && !species) return setError(t('Escolha se a patologia é de cão ou de gato.'));
    if (!clinic) return;
    setBusy(true);
    setError(null);
    try {
      const id = pathology ? pathology.id : await insertPathology(base ? null : clinic.clinicId, name.trim(), species as CatalogSpecies);
      await replaceLinks({ pathology: id }, marked);
      onSaved(id, !pathology);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal labelledBy={titleId} onCancel={onCancel}>
      <h2 id={titleId}>{pathology ? t('Nutracêuticos de {n}', { n: pathologyDisplayName(pathology.name) }) : t('Nova patologia')}</h2>
      {pathology ? (
        <p className="pd-muted">
          {pathologySpeciesText(pathology.species)} · {pathology.clinic_id ? t('Da clínica') : t('Base do Pradelo')}
        </p>
      ) : (
        <>
          <Field label="Nome da patologia">
            <input maxLength={200} value={name} onChange={(event) => setName(event.target.value)} />
          </Field>
          <Field label="Espécie">
            <select
              value={species}
              onChange={(event) => {
                setSpecies(event.target.value as CatalogSpecies | '');
                setMarked([]);
              }}
            >
              <option value="">{t('Escolha…')}</option>
              <option value="cao">{t('Cão')}</option>
              <option value="gato">{t('Gato')}</option>
            </select>
          </Field>
          {foodEditor ? (
            <Field label="Onde">
              <select
                value={base ? 'base' : 'clinica'}
                onChange={(event) => {
                  setBase(event.target.value === 'base');
                  setMarked([]);
                }}
              >
                <option value="base">{t('Na base do Pradelo (todas as clínicas veem)')}</option>
                <option value="clinica">{t('Só na minha clínica')}</option>
              </select>
            </Field>
          ) : null}
        </>
      )}
      <h3>{t('Nutracêuticos indicados')}</h3>
      <p className="pd-muted">{t('Marque os nutracêuticos desta patologia e desmarque os que não servem. {n} marcados.', { n: marked.length })}</p>
      <ul className="pd-catalog-pills">
        {marked.map((id) => (
          <li key={id}>
            <button type="button" className="pd-catalog-pill" onClick={() => toggle(id)} aria-label={t('Tirar {p}', { p: byId.get(id)?.name ?? id })}>
              {byId.get(id)?.name ?? id} ×
            </button>
          </li>
        ))}
      </ul>
      <input
        type="search"
        className="pd-list-search"
        aria-label={t('Buscar nutracêutico para marcar…')}
        placeholder={t('Buscar nutracêutico para marcar…')}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      <ul className="pd-catalog-checklist">
        {candidates.map((row) => (
          <li key={row.id}>
            <label>
              <input type="checkbox" checked={marked.includes(row.id)} onChange={() => toggle(row.id)} />
              {row.name}
              {row.clinic_id ? ` (${t('da clínica')})` : ''}
            </label>
          </li>
        ))}
      </ul>
      {error ? <Alert tone="error">{error}</Alert> : null}
      <div className="pd-catalog-actions">
        <Button onClick={onCancel}>{t('Cancelar')}</Button>
        <Button variant="primary" busy={busy} onClick={() => void save()}>
          {pathology ? t('Salvar nutracêuticos') : t('Criar patologia')}
        </Button>
      </div>
    </Modal>
  );
}
