import { translate as t } from '../../i18n';
import type { Specialty } from '../labels';
import type { SpecialtyCount } from '../patientList';

export interface SpecialtyPanelProps {
  counts: readonly SpecialtyCount[];
  chosen: Specialty | null;
  onToggle(specialty: Specialty): void;
}

/** One card per own specialty; a card toggles its filter. */
export function SpecialtyPanel({ counts, chosen, onToggle }: SpecialtyPanelProps) {
  if (counts.length === 0) return null;
  return (
    <div className="pd-specialty-panel">
      {counts.map(({ specialty, count, overdue }) => (
        <button
          key={specialty.code}
          type="button"
          className="pd-specialty-card"
          aria-pressed={chosen?.code === specialty.code}
          onClick={() => onToggle(specialty)}
        >
          <strong>{t(specialty.label)}</strong>
          <span>{count === 1 ? t('1 paciente') : t('{n} pacientes', { n: count })}</span>
          {overdue > 0 ? (
            <span className="pd-specialty-overdue">
              {overdue === 1 ? t('1 com retorno vencido') : t('{n} com retorno vencido', { n: overdue })}
            </span>
          ) : null}
        </button>
      ))}
    </div>
  );
}
