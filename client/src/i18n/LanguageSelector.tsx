import { useId } from 'react';
import { isLanguage } from './language';
import { language, setLanguage, translate as t } from './page';

// Each language is named in itself, so these labels are never translated.
const choices = [
  { code: 'pt', label: 'Português' },
  { code: 'es', label: 'Español' },
] as const;

/** The "Idioma" select; choosing another language stores it and reloads the page. */
export function LanguageSelector() {
  const id = useId();
  return (
    <span className="pd-language-selector">
      <label htmlFor={id}>{t('Idioma')}</label>{' '}
      <select
        id={id}
        value={language()}
        onChange={(event) => {
          const code = event.target.value;
          if (isLanguage(code) && code !== language()) setLanguage(code);
        }}
      >
        {choices.map((choice) => (
          <option key={choice.code} value={choice.code} lang={choice.code === 'es' ? 'es' : 'pt-BR'}>
            {choice.label}
          </option>
        ))}
      </select>
    </span>
  );
}
