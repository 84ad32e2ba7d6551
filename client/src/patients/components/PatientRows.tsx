// The patient rows, drawn only where the user is looking: a clinic may have 20,000 patients.
import { useEffect, useRef, useState } from 'react';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Badge } from '../../ui/Badge';
import { SpeciesMark } from '../../ui/SpeciesMark';
import { ageText, formatDate } from '../../ui/format';
import { conditionLabels, labelOf, speciesLabels } from '../labels';
import type { Activity, ActivityMap, PatientListRow } from '../patientList';

export const rowHeight = 76;
const overscan = 8;

const activityTexts: Record<string, string> = {
  cardapio: m('Último cardápio: {d}'),
  receita: m('Última receita: {d}'),
  peso: m('Última pesagem: {d}'),
};

function activityLine(activity: Activity): string {
  return t(activityTexts[activity.kind] ?? 'Cadastrado em {d}', { d: formatDate(activity.lastAt) });
}

function detailLine(row: PatientListRow): string {
  const species = labelOf(speciesLabels, row.species);
  return [
    species ? t(species) : null,
    row.breedName || null,
    row.birth_date ? ageText(row.birth_date) : null,
    row.tutorName ? t('Tutor: {n}', { n: row.tutorName }) : null,
  ]
    .filter(Boolean)
    .join(' · ');
}

interface RowProps {
  row: PatientListRow;
  activity: Activity | null;
  onDelete: ((row: PatientListRow) => void) | null;
}

function PatientRow({ row, activity, onDelete }: RowProps) {
  const condition = labelOf(conditionLabels, row.condition);
  return (
    <li className="pd-patient-row" style={{ height: rowHeight }}>
      <a className="pd-patient-link" href={`#/pacientes/${row.id}`}>
        <SpeciesMark species={row.species} />
        <span className="pd-patient-text">
          <span className="pd-patient-name">
            <strong>{row.name}</strong>
            {condition ? <Badge tone="info">{t(condition)}</Badge> : null}
            {row.life_stage === 'filhote' ? <Badge tone="ok">{t('Filhote')}</Badge> : null}
          </span>
          <span className="pd-patient-detail">{detailLine(row)}</span>
          {activity ? <span className="pd-patient-activity">{activityLine(activity)}</span> : null}
        </span>
      </a>
      {onDelete ? (
        <button
          type="button"
          className="pd-patient-delete"
          title={t('Excluir paciente')}
          aria-label={`${t('Excluir paciente')}: ${row.name}`}
          onClick={() => onDelete(row)}
        >
          ×
        </button>
      ) : null}
    </li>
  );
}

export interface PatientRowsProps {
  rows: readonly PatientListRow[];
  /** Only with the recent order. */
  activity: ActivityMap | null;
  onDelete: ((row: PatientListRow) => void) | null;
  label: string;
}

export function PatientRows({ rows, activity, onDelete, label }: PatientRowsProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewHeight, setViewHeight] = useState(800);

  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const measure = () => setViewHeight(element.clientHeight || 800);
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, []);

  // A new filter shows its first rows.
  useEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
    setScrollTop(0);
  }, [rows]);

  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - overscan);
  const last = Math.min(rows.length, Math.ceil((scrollTop + viewHeight) / rowHeight) + overscan);

  return (
    <div
      ref={scroller}
      className="pd-patient-scroll"
      tabIndex={0}
      role="region"
      aria-label={label}
      onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
    >
      <ul className="pd-patient-rows" style={{ height: rows.length * rowHeight, paddingTop: first * rowHeight }}>
        {rows.slice(first, last).map((row) => (
          <PatientRow key={row.id} row={row} activity={activity?.get(row.id) ?? null} onDelete={onDelete} />
        ))}
      </ul>
    </div>
  );
}
