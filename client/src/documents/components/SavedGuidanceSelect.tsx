// "+ Inserir orientação salva…": puts one of the clinic's saved guidance texts at the end of a text
// field of a menu, a plan or a prescription. Without saved texts it says where to write them.
import { translate as t } from '../../i18n';
import { useRows } from '../../ui/hooks/useRows';
import { appendText } from '../documentText';
import { clinicTemplates } from '../documentsData';

interface SavedGuidanceSelectProps {
  clinicId: string;
  /** The field's current text; the chosen guidance is appended to it. */
  value: string;
  onChange(text: string): void;
  disabled?: boolean;
}

export function SavedGuidanceSelect({ clinicId, value, onChange, disabled = false }: SavedGuidanceSelectProps) {
  const templates = useRows(() => clinicTemplates(clinicId, 'orientacao'), [clinicId]);
  const rows = templates.data ?? [];
  if (templates.data && rows.length === 0) {
    return <p className="pd-muted">{t('Dica: em Clínica → "Orientações salvas", deixe prontos os textos que você sempre usa.')}</p>;
  }
  return (
    <select
      aria-label={t('Inserir orientação salva')}
      value=""
      disabled={disabled || rows.length === 0}
      onChange={(event) => {
        const chosen = rows.find((row) => row.id === event.target.value);
        if (chosen) onChange(appendText(value, chosen.body));
      }}
    >
      <option value="">{t('+ Inserir orientação salva…')}</option>
      {rows.map((row) => (
        <option key={row.id} value={row.id}>
          {row.name}
        </option>
      ))}
    </select>
  );
}
