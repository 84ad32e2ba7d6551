import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { formatNumber } from '../../ui/format';

export interface WeightSuggestion {
  label: string;
  kg: number;
}

export interface FormSuggestionsProps {
  puppy: boolean;
  editing: boolean;
  suggestions: readonly WeightSuggestion[];
  onUse(kg: number): void;
}

/** Ideal (or expected adult) weights proposed by the engine, each with "Usar". */
export function FormSuggestions({ puppy, editing, suggestions, onUse }: FormSuggestionsProps) {
  const empty = puppy
    ? t('Escolha a raça para receber uma sugestão de peso adulto.')
    : editing
      ? t('Registre o ECC junto com o peso na ficha do paciente para receber uma sugestão de peso ideal.')
      : t('Informe o peso atual e o ECC para receber uma sugestão de peso ideal.');
  return (
    <div className="pd-suggestions" aria-live="polite">
      <strong>{puppy ? t('Sugestão de peso adulto') : t('Sugestão de peso ideal')}</strong>
      {suggestions.length === 0 ? (
        <p>{empty}</p>
      ) : (
        <ul>
          {suggestions.map((suggestion) => (
            <li key={suggestion.label}>
              <span>{suggestion.label}</span>
              <strong>{formatNumber(suggestion.kg, 1)} kg</strong>
              <Button onClick={() => onUse(suggestion.kg)}>{t('Usar')}</Button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
