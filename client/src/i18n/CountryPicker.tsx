import { useMemo, useState } from 'react';
import { countryPickerView, toggleCountry } from './countryPickerModel';
import { countryName, language, translate as t } from './page';
import './countryPicker.css';

interface CountryPickerProps {
  readonly value: readonly string[];
  readonly onChange: (codes: string[]) => void;
  readonly legend?: string;
  readonly disabled?: boolean;
}

/** Flag buttons that toggle ISO country codes in `value`, main countries first, regions on demand. */
export function CountryPicker({ value, onChange, legend, disabled = false }: CountryPickerProps) {
  const [expanded, setExpanded] = useState(false);
  const collator = useMemo(() => new Intl.Collator(language() === 'es' ? 'es' : 'pt-BR'), []);
  const view = countryPickerView(value, expanded, countryName, collator.compare);
  const chosen = new Set(value);

  const flag = (code: string) => {
    const name = countryName(code);
    const pressed = chosen.has(code);
    return (
      <button
        key={code}
        type="button"
        className="pd-country-flag"
        title={name}
        aria-pressed={pressed}
        disabled={disabled}
        onClick={() => onChange(toggleCountry(value, code))}
      >
        {/* The code only stands in for the flag: the button's name is the country's. */}
        <span aria-hidden="true">{code}</span>
        <span className="pd-country-name">{name}</span>
      </button>
    );
  };

  return (
    <fieldset className="pd-country-picker" disabled={disabled}>
      <legend>{legend ?? t('Países onde é vendido')}</legend>
      <div className="pd-country-group">
        <div className="pd-country-group-title">{t('Principais países')}</div>
        <div className="pd-country-flags">{view.main.map(flag)}</div>
      </div>
      {view.regions.map((region) => (
        <div className="pd-country-group" key={region.id}>
          <div className="pd-country-group-title">{t(region.title)}</div>
          <div className="pd-country-flags">{region.codes.map(flag)}</div>
        </div>
      ))}
      <button type="button" className="pd-country-toggle" onClick={() => setExpanded(!expanded)}>
        {expanded ? t('Ver menos') : t('Ver mais países ({n})', { n: view.moreCount })}
      </button>
      <p className="pd-country-chosen">
        {view.chosenNames.length > 0
          ? t('Marcados: {list}', { list: view.chosenNames.join(', ') })
          : t('Nenhum país marcado. Passe o mouse na bandeira para ver o nome.')}
      </p>
    </fieldset>
  );
}
