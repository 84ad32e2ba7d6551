import { useMemo, useState } from 'react';
import { diseaseProfiles } from '../../engine';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { readLocal, writeLocal } from '../../platform/storage';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { EmptyState } from '../../ui/EmptyState';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { SectionTabs } from '../../ui/SectionTabs';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer, useRows } from '../../ui/hooks/useRows';
import { AnnouncementsSlot, FirstStepsSlot, QuickGuideSlot } from '../components/ListSlots';
import { ListToolbar } from '../components/ListToolbar';
import { PatientRows } from '../components/PatientRows';
import { SpecialtyPanel } from '../components/SpecialtyPanel';
import { confirmAndDeletePatient } from '../deletePatientFlow';
import { ownSpecialties, type Specialty } from '../labels';
import { indexRows, orderStorageKey, readOrder, specialtyCounts, visibleRows, type ListFilters, type ListOrder, type PatientListRow } from '../patientList';
import { deletePatient, lastActivity, ownSpecialtyCodes, patientList } from '../patientsData';
import '../patients.css';

const noActivity = new Map();

function useDiseaseGroups(): ReadonlyMap<string, string> {
  const engine = useEngine();
  return useMemo(() => {
    const answer = engine.calculate(() => diseaseProfiles({}));
    return new Map((answer?.result ?? []).map((profile) => [profile.code, profile.group]));
    // The pathology list only changes when the engine becomes ready.
  }, [engine.ready]);
}

function subtitle(count: number, archived: boolean): string {
  if (archived) return count === 1 ? t('1 arquivado') : t('{n} arquivados', { n: count });
  return count === 1 ? t('1 paciente ativo') : t('{n} pacientes ativos', { n: count });
}

export default function PatientListScreen() {
  const { clinic, session } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const userId = session?.user.id ?? null;
  const [archived, setArchived] = useState(false);
  const [query, setQuery] = useState('');
  const [species, setSpecies] = useState<ListFilters['species']>('');
  const [order, setOrderState] = useState<ListOrder>(() => readOrder(readLocal(orderStorageKey)));
  const [specialty, setSpecialty] = useState<Specialty | null>(null);
  const [removed, setRemoved] = useState<ReadonlySet<string>>(new Set());
  const [deleteError, setDeleteError] = useState<string | null>(null);

  const list = useRows<PatientListRow>(clinicId ? (partial) => patientList(clinicId, archived, partial) : null, [clinicId, archived]);
  const activity = useAnswer(clinicId ? () => lastActivity(clinicId) : null, [clinicId, archived]);
  const profile = useAnswer(userId ? () => ownSpecialtyCodes(userId) : null, [userId]);
  const groups = useDiseaseGroups();

  const rows = useMemo(() => (list.data ?? []).filter((row) => !removed.has(row.id)), [list.data, removed]);
  const indexed = useMemo(() => indexRows(rows), [rows]);
  const own = useMemo(() => ownSpecialties(profile.data), [profile.data]);
  const activityData = activity.data ?? noActivity;
  const shown = useMemo(
    () => visibleRows(indexed, { query, species, specialty: archived ? null : specialty, order }, activityData, groups),
    [indexed, query, species, specialty, archived, order, activityData, groups],
  );
  const counts = useMemo(() => (archived ? [] : specialtyCounts(rows, own, groups)), [archived, rows, own, groups]);

  const setOrder = (value: ListOrder) => {
    setOrderState(value);
    writeLocal(orderStorageKey, value);
  };

  const askDelete = async (row: PatientListRow) => {
    setDeleteError(null);
    try {
      const outcome = await confirmAndDeletePatient(row.name, () => deletePatient(row.clinic_id, row.id));
      if (outcome.done) setRemoved((before) => new Set(before).add(row.id));
      else if (outcome.message) setDeleteError(outcome.message);
    } catch (failure) {
      setDeleteError(errorText(failure));
    }
  };

  const readOnly = clinic?.role === 'auxiliar';
  const noneAtAll = !archived && list.data !== null && rows.length === 0;

  return (
    <div className="pd-patient-list">
      <SectionTabs group="pacientes" />
      <PageHeader
        title="Pacientes"
        subtitle={list.data ? subtitle(rows.length, archived) : undefined}
        actions={
          <>
            <a className="pd-button pd-button-secondary" href="#/pacientes/importar">
              {t('Importar planilha')}
            </a>
            <a className="pd-button pd-button-primary" href="#/pacientes/novo">
              {t('Novo paciente')}
            </a>
          </>
        }
      />
      {archived ? null : (
        <>
          <AnnouncementsSlot />
          <FirstStepsSlot />
          <QuickGuideSlot />
          <SpecialtyPanel
            counts={counts}
            chosen={specialty}
            onToggle={(picked) => setSpecialty((current) => (current?.code === picked.code ? null : picked))}
          />
        </>
      )}
      <ListToolbar
        query={query}
        onQuery={setQuery}
        species={species}
        onSpecies={setSpecies}
        order={order}
        onOrder={setOrder}
        archived={archived}
        onArchived={setArchived}
      />
      {deleteError ? <Alert tone="error">{deleteError}</Alert> : null}
      {list.error ? <Alert tone="error">{list.error}</Alert> : null}
      {list.loading && !list.data ? <Loading /> : null}
      {noneAtAll ? (
        <EmptyState
          title="Nenhum paciente cadastrado ainda"
          action={
            <a className="pd-button pd-button-primary" href="#/pacientes/novo">
              {t('Cadastrar paciente')}
            </a>
          }
        >
          {t('Cadastre o primeiro paciente para calcular a necessidade energética e montar a dieta.')}
        </EmptyState>
      ) : list.data && shown.length === 0 ? (
        <EmptyState title="Nenhum paciente encontrado com esse filtro" />
      ) : list.data ? (
        <PatientRows
          rows={shown}
          activity={order === 'recentes' ? activityData : null}
          onDelete={readOnly ? null : askDelete}
          label={t('Pacientes')}
        />
      ) : null}
    </div>
  );
}
