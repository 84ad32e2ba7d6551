// The composition-table select: shown only when the index holds base foods of two or more tables.
import { ToolbarField } from './ToolbarField';
import { translate as t } from '../../i18n';
import { allTables } from '../foodTables';
import { tableLabel } from '../labels';

export function TableSelect({ tables, value, onChange }: { tables: string[]; value: string; onChange(table: string): void }) {
  if (tables.length < 2) return null;
  return (
    <ToolbarField label="Tabela" title={t('Rações, suplementos e alimentos da clínica aparecem em qualquer tabela.')}>
      <select value={value} onChange={(event) => onChange(event.target.value)}>
        {tables.map((table) => (
          <option key={table} value={table}>
            {tableLabel(table)}
          </option>
        ))}
        <option value={allTables}>{t('Todas as tabelas')}</option>
      </select>
    </ToolbarField>
  );
}
