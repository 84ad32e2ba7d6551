import { useMemo, useState } from 'react';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { EmptyState } from '../../ui/EmptyState';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { SectionTabs } from '../../ui/SectionTabs';
import { useRows } from '../../ui/hooks/useRows';
import { contactLine, petsLine, tutorMatches, type TutorListRow } from '../tutorList';
import { tutorList } from '../tutorsData';
import '../tutors.css';

function TutorRow({ row }: { row: TutorListRow }) {
  return (
    <li>
      <a className="pd-tutor-row" href={`#/tutores/${row.id}`}>
        <span className="pd-avatar" aria-hidden="true">
          {row.full_name.trim().charAt(0).toUpperCase()}
        </span>
        <span className="pd-tutor-text">
          <strong>{row.full_name}</strong>
          <span>{contactLine(row) ?? t('Sem contato')}</span>
          <span>{petsLine(row) ?? t('Sem pets')}</span>
        </span>
      </a>
    </li>
  );
}

export default function TutorListScreen() {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const [query, setQuery] = useState('');
  const list = useRows(clinicId ? () => tutorList(clinicId) : null, [clinicId]);
  const rows = list.data ?? [];
  const shown = useMemo(() => rows.filter((row) => tutorMatches(row, query)), [rows, query]);

  return (
    <div className="pd-tutor-list">
      <SectionTabs group="pacientes" />
      <PageHeader
        title="Tutores"
        subtitle={list.data ? (rows.length === 1 ? t('1 tutor') : t('{n} tutores', { n: rows.length })) : undefined}
        actions={
          <a className="pd-button pd-button-primary" href="#/tutores/novo">
            {t('Novo tutor')}
          </a>
        }
      />
      <div className="pd-list-toolbar" role="search">
        <input
          type="search"
          className="pd-list-search"
          aria-label={t('Buscar')}
          placeholder={t('Buscar por nome, telefone, e-mail ou pet')}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
      </div>
      {list.error ? <Alert tone="error">{list.error}</Alert> : null}
      {list.loading && !list.data ? <Loading /> : null}
      {list.data && rows.length === 0 ? (
        <EmptyState title="Nenhum tutor cadastrado ainda">{t('Você também pode cadastrar o tutor direto na ficha do paciente.')}</EmptyState>
      ) : list.data && shown.length === 0 ? (
        <EmptyState title="Nenhum tutor encontrado" />
      ) : list.data ? (
        <ul className="pd-tutor-rows">
          {shown.map((row) => (
            <TutorRow key={row.id} row={row} />
          ))}
        </ul>
      ) : null}
    </div>
  );
}
