// "Gerenciar patologias": the clinic's and the base's nutraceutical pathologies, to rename,
// archive, delete (clinic rows only) and open in the editor.
import { useMemo, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { askConfirm, askText } from '../../ui/dialogs';
import { pathologyDisplayName, type PathologyRow } from '../catalog';
import { deletePathology, updatePathology, type LinkRow } from '../catalogData';
import { managesPathology, mayChangePathology, pathologyMatches, sortPathologies, type Rights } from '../catalogModel';
import { pathologySpeciesText } from './labels';

export interface PathologyManageViewProps {
  pathologies: readonly PathologyRow[];
  links: readonly LinkRow[];
  rights: Rights;
  notice: string | null;
  onChanged: () => void;
  onNew: () => void;
  onEdit: (row: PathologyRow) => void;
  onOpenInCatalog: (row: PathologyRow) => void;
}

export function PathologyManageView({ pathologies, links, rights, notice, onChanged, onNew, onEdit, onOpenInCatalog }: PathologyManageViewProps) {
  const [query, setQuery] = useState('');
  const [archived, setArchived] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState<string | null>(null);
  const counts = useMemo(() => {
    const map = new Map<string, number>();
    for (const link of links) map.set(link.pathology_id, (map.get(link.pathology_id) ?? 0) + 1);
    return map;
  }, [links]);
  const shown = sortPathologies(pathologies.filter((row) => (archived || row.active) && pathologyMatches(row, query)));

  const run = async (action: () => Promise<void>, message: string | null = null) => {
    setError(null);
    setDone(null);
    try {
      await action();
      setDone(message);
      onChanged();
    } catch (failure) {
      setError(errorText(failure));
    }
  };
  const rename = async (row: PathologyRow) => {
    const name = await askText(t('Novo nome para {n}:', { n: pathologyDisplayName(row.name) }), row.name);
    if (name && name.trim()) await run(() => updatePathology(row.clinic_id, row.id, { name: name.trim() }));
  };
  const remove = async (row: PathologyRow) => {
    const name = pathologyDisplayName(row.name);
    if (!row.clinic_id) return;
    const clinicId = row.clinic_id;
    if (await askConfirm(t('Excluir a patologia {n}? As ligações com os nutracêuticos também saem. Pacientes e prescrições não mudam.', { n: name }))) {
      await run(() => deletePathology(clinicId, row.id), t('Patologia excluída.'));
    }
  };

  return (
    <section aria-label={t('Gerenciar patologias')}>
      <div className="pd-list-toolbar pd-catalog-filters">
        <input type="search" className="pd-list-search" aria-label={t('Buscar patologia…')} placeholder={t('Buscar patologia…')} value={query} onChange={(event) => setQuery(event.target.value)} />
        <label className="pd-catalog-check">
          <input type="checkbox" checked={archived} onChange={(event) => setArchived(event.target.checked)} />
          {t('Mostrar arquivadas')}
        </label>
        <Button onClick={onNew}>{t('Nova patologia')}</Button>
      </div>
      <p className="pd-catalog-note">
        {rights.foodEditor
          ? t('Você é editor do catálogo: pode alterar as patologias da base (todas as clínicas veem). Na base não se exclui, só se arquiva.')
          : t('As patologias da base são do Pradelo. A sua clínica pode criar as próprias, que só a sua equipe vê.')}
      </p>
      {notice ? <Alert tone="ok">{notice}</Alert> : null}
      {done ? <Alert tone="ok">{done}</Alert> : null}
      {error ? <Alert tone="error">{error}</Alert> : null}
      {shown.length === 0 ? <p className="pd-muted">{t('Nenhuma patologia encontrada.')}</p> : null}
      <ul className="pd-catalog-rows">
        {shown.map((row) => {
          const n = counts.get(row.id) ?? 0;
          const name = pathologyDisplayName(row.name);
          return (
            <li key={row.id} className="pd-catalog-row">
              <div className="pd-catalog-row-head">
                {n > 0 ? (
                  <button type="button" className="pd-catalog-link-button" onClick={() => onOpenInCatalog(row)}>
                    {name}
                  </button>
                ) : (
                  <strong>{name}</strong>
                )}
                {row.clinic_id ? <Badge tone="info">{t('Da clínica')}</Badge> : null}
                {!row.active ? <Badge tone="warn">{t('Arquivada')}</Badge> : null}
              </div>
              <span className="pd-muted">
                {pathologySpeciesText(row.species)} · {n === 1 ? t('1 nutracêutico') : t('{n} nutracêuticos', { n })}
              </span>
              <div className="pd-catalog-actions">
                {managesPathology(rights, row) ? <Button onClick={() => onEdit(row)}>{t('Nutracêuticos')}</Button> : null}
                {mayChangePathology(rights, row) ? (
                  <>
                    <Button onClick={() => void rename(row)}>{t('Renomear')}</Button>
                    <Button onClick={() => void run(() => updatePathology(row.clinic_id, row.id, { active: !row.active }))}>
                      {row.active ? t('Arquivar') : t('Reativar')}
                    </Button>
                    {row.clinic_id ? (
                      <Button variant="danger" onClick={() => void remove(row)}>
                        {t('Excluir')}
                      </Button>
                    ) : null}
                  </>
                ) : null}
              </div>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
