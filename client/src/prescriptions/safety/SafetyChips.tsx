// A list of marked codes as removable chips, with a select that adds one more.
import { translate as t } from '../../i18n';
import type { SafetyListRow } from '../prescriptionsData';

export interface SafetyChipsProps {
  label: string;
  placeholder: string;
  options: readonly SafetyListRow[];
  chosen: readonly string[];
  nameOf: (code: string) => string;
  readOnly: boolean;
  onChange: (codes: string[]) => void;
}

export function SafetyChips({ label, placeholder, options, chosen, nameOf, readOnly, onChange }: SafetyChipsProps) {
  const free = options.filter((option) => !chosen.includes(option.code));
  return (
    <div className="pd-safety-chips" role="group" aria-label={t(label)}>
      <span className="pd-safety-chips-label">{t(label)}</span>
      <ul>
        {chosen.map((code) => (
          <li key={code} className="pd-safety-chip">
            {nameOf(code)}
            {readOnly ? null : (
              <button type="button" aria-label={t('Remover {n}', { n: nameOf(code) })} onClick={() => onChange(chosen.filter((other) => other !== code))}>×</button>
            )}
          </li>
        ))}
      </ul>
      {readOnly ? null : (
        <select aria-label={t(placeholder)} value="" onChange={(event) => event.target.value && onChange([...chosen, event.target.value])}>
          <option value="">{t(placeholder)}</option>
          {free.map((option) => (
            <option key={option.code} value={option.code}>{nameOf(option.code)}</option>
          ))}
        </select>
      )}
    </div>
  );
}
