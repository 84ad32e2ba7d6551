// One field of the label form: a text box, a choice list (with a written category of its own) or
// a set of check boxes stored as one text.
import { translate as t } from '../../i18n';
import { otherCategory, toggleChoice, chosen, type LabelField, type LabelInfo } from '../labelModel';

interface Props {
  field: LabelField;
  info: LabelInfo;
  writes: boolean;
  change(key: string, value: string): void;
}

export function LabelFieldInput({ field, info, writes, change }: Props) {
  const value = info[field.key] ?? '';
  if (field.several) {
    const held = chosen(value);
    return (
      <fieldset className="pd-label-field pd-label-choices">
        <legend>{t(field.label)}</legend>
        {field.several.map((choice) => (
          <label key={choice}>
            <input type="checkbox" disabled={!writes} checked={held.includes(choice)} onChange={(event) => change(field.key, toggleChoice(value, choice, event.target.checked, field.several!))} /> {t(choice)}
          </label>
        ))}
      </fieldset>
    );
  }
  if (field.choices) {
    const otherKey = field.otherKey ?? '';
    return (
      <div className="pd-label-field">
        <label>
          {t(field.label)}
          <select value={value} disabled={!writes} onChange={(event) => change(field.key, event.target.value)}>
            <option value="">{t('Escolha…')}</option>
            {field.choices.map((choice) => (
              <option key={choice} value={choice}>
                {t(choice)}
              </option>
            ))}
            <option value={otherCategory}>{t('Outra categoria (escreva)')}</option>
          </select>
        </label>
        {value === otherCategory ? (
          <label>
            {t('Categoria')}
            <input value={info[otherKey] ?? ''} disabled={!writes} onChange={(event) => change(otherKey, event.target.value)} />
          </label>
        ) : null}
      </div>
    );
  }
  return (
    <label className="pd-label-field">
      {t(field.label)}
      <input value={value} disabled={!writes} placeholder={field.placeholder ? t(field.placeholder) : undefined} onChange={(event) => change(field.key, event.target.value)} />
    </label>
  );
}
