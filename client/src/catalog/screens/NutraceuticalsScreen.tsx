import { useCallback, useEffect, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { readSession, writeSession } from '../../platform/storage';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { useRows } from '../../ui/hooks/useRows';
import type { PathologyRow } from '../catalog';
import { amContentReviewer, loadCatalog, loadLinks, loadPathologies, loadUsage, type UsageRow } from '../catalogData';
import type { Rights } from '../catalogModel';
import { CatalogView } from '../components/CatalogView';
import { PathologyEditor } from '../components/PathologyEditor';
import { PathologyManageView } from '../components/PathologyManageView';
import { PathologySearchView } from '../components/PathologySearchView';
import { PatientPicker } from '../components/PatientPicker';
import { startPrescription } from '../prescriptionHandoff';
import '../catalog.css';

type View = 'catalogo' | 'patologias-nutra' | 'patologias';
const viewKey = 'pd-nutra-aba';
const views: readonly { code: View; label: string }[] = [
  { code: 'catalogo', label: 'Catálogo' },
  { code: 'patologias-nutra', label: 'Buscar por patologia' },
  { code: 'patologias', label: 'Gerenciar patologias' },
];

function storedView(): View {
  const stored = readSession(viewKey);
  return views.some((view) => view.code === stored) ? (stored as View) : 'catalogo';
}

export default function NutraceuticalsScreen() {
  const { clinic, foodEditor } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const [view, setView] = useState<View>(storedView);
  const [reviewer, setReviewer] = useState(false);
  const [usage, setUsage] = useState<UsageRow[]>([]);
  const [selected, setSelected] = useState<string[]>([]);
  const [catalogPathology, setCatalogPathology] = useState('');
  const [editing, setEditing] = useState<{ pathology?: PathologyRow; from: View } | null>(null);
  const [prescribing, setPrescribing] = useState<string[] | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [actionError, setActionError] = useState<string | null>(null);

  const catalog = useRows(clinicId ? () => loadCatalog(clinicId) : null, [clinicId]);
  const pathologies = useRows(clinicId ? () => loadPathologies(clinicId, { includeArchived: true }) : null, [clinicId]);
  const links = useRows(() => loadLinks(), []);

  useEffect(() => {
    void amContentReviewer().then(setReviewer);
    void loadUsage().then(setUsage);
  }, []);

  const choose = (next: View) => {
    setView(next);
    writeSession(viewKey, next);
  };
  const rights: Rights = { clinic, foodEditor, contentReviewer: reviewer };
  const rows = catalog.data ?? [];
  const clinicCount = rows.filter((row) => !row.is_medicine && row.clinic_id !== null).length;
  const total = rows.filter((row) => !row.is_medicine).length;
  const reloadLinks = useCallback(() => links.reload(), [links]);

  const onSaved = (pathologyId: string, created: boolean) => {
    const from = editing?.from;
    setEditing(null);
    pathologies.reload();
    links.reload();
    if (created && from === 'patologias-nutra') setSelected([pathologyId]);
    if (created && from === 'patologias') setNotice(t('Patologia criada.'));
  };
  const prescribe = async (patientId: string) => {
    if (!clinicId || !prescribing) return;
    setActionError(null);
    try {
      await startPrescription(clinicId, patientId, prescribing);
    } catch (failure) {
      setActionError(errorText(failure));
    } finally {
      setPrescribing(null);
    }
  };

  return (
    <div className="pd-catalog">
      <PageHeader
        title="Nutracêuticos"
        subtitle={catalog.data ? (clinicCount ? t('{n} no catálogo, {c} da clínica', { n: total, c: clinicCount }) : t('{n} no catálogo', { n: total })) : undefined}
        actions={
          <>
            {foodEditor ? (
              <a className="pd-button" href="#/nutraceuticos/novo?base=1">
                {t('Novo na base Pradelo')}
              </a>
            ) : null}
            <a className="pd-button pd-button-primary" href="#/nutraceuticos/novo">
              {t('Novo nutracêutico')}
            </a>
          </>
        }
      />
      <div className="pd-catalog-segments" role="group" aria-label={t('Vista')}>
        {views.map((item) => (
          <button key={item.code} type="button" aria-pressed={view === item.code} onClick={() => choose(item.code)}>
            {t(item.label)}
          </button>
        ))}
      </div>
      {actionError ? <Alert tone="error">{actionError}</Alert> : null}
      {catalog.error ? <Alert tone="error">{errorText(catalog.error)}</Alert> : null}
      {catalog.loading && !catalog.data ? <Loading text="Carregando o catálogo de nutracêuticos…" /> : null}
      {links.error && view === 'patologias-nutra' ? <Alert tone="error">{errorText(links.error)}</Alert> : null}
      {pathologies.error && view !== 'catalogo' ? <Alert tone="error">{errorText(pathologies.error)}</Alert> : null}
      {catalog.data && view === 'catalogo' ? (
        <CatalogView key={catalogPathology} rows={rows} pathologies={pathologies.data} links={links.data ?? []} initialPathology={catalogPathology} />
      ) : null}
      {catalog.data && pathologies.data && view === 'patologias-nutra' ? (
        <PathologySearchView
          rows={rows.filter((row) => !row.is_medicine)}
          pathologies={pathologies.data}
          links={links.data ?? []}
          usage={usage}
          rights={rights}
          selected={selected}
          onSelect={setSelected}
          onLinksChanged={reloadLinks}
          onRowsChanged={catalog.reload}
          onNewPathology={() => setEditing({ from: 'patologias-nutra' })}
          onEditPathology={(pathology) => setEditing({ pathology, from: 'patologias-nutra' })}
          onPrescribe={setPrescribing}
        />
      ) : null}
      {pathologies.data && view === 'patologias' ? (
        <PathologyManageView
          pathologies={pathologies.data}
          links={links.data ?? []}
          rights={rights}
          notice={notice}
          onChanged={() => {
            pathologies.reload();
            links.reload();
          }}
          onNew={() => setEditing({ from: 'patologias' })}
          onEdit={(pathology) => setEditing({ pathology, from: 'patologias' })}
          onOpenInCatalog={(pathology) => {
            setCatalogPathology(pathology.id);
            choose('catalogo');
          }}
        />
      ) : null}
      {editing ? (
        <PathologyEditor
          pathology={editing.pathology}
          rows={rows}
          linkedIds={editing.pathology ? (links.data ?? []).filter((l) => l.pathology_id === editing.pathology!.id).map((l) => l.nutraceutical_id) : []}
          onSaved={onSaved}
          onCancel={() => setEditing(null)}
        />
      ) : null}
      {prescribing ? <PatientPicker title={t('Para qual paciente é a receita?')} onPick={(patient) => void prescribe(patient.id)} onCancel={() => setPrescribing(null)} /> : null}
    </div>
  );
}
