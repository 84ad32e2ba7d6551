// The item picker: two bases ("Nutracêuticos", "Medicamentos"), the first matches for the
// patient's species with the keyboard (arrows, Enter, Escape), a way to the other base when this
// one has nothing, and the typed name as a free item.
import { useId, useState } from 'react';
import type { CatalogSpecies, KeyedRow } from '../../catalog/catalog';
import { nutraDoseText } from '../../engine/nutraceuticals';
import { translate as t } from '../../i18n';
import type { Engine } from '../../ui/hooks/useEngine';
import { medicationLabel, otherCountText, pickerMinLetters, pickerResults, type PickerBase } from '../picker';

export interface CatalogPickerProps {
  catalog: readonly KeyedRow[];
  species: CatalogSpecies;
  engine: Engine;
  onPick(row: KeyedRow): void;
  onFree(name: string): void;
}

export function CatalogPicker({ catalog, species, engine, onPick, onFree }: CatalogPickerProps) {
  const [query, setQuery] = useState('');
  const [base, setBase] = useState<PickerBase>('nutraceuticos');
  const [active, setActive] = useState(0);
  const listId = useId();
  const typed = query.trim();
  const open = typed.length >= pickerMinLetters;
  const { found, otherCount } = pickerResults(catalog, query, species, base);
  const current = Math.min(active, Math.max(0, found.length - 1));

  const pick = (row: KeyedRow) => {
    onPick(row);
    setQuery('');
    setActive(0);
  };
  const free = () => {
    onFree(typed);
    setQuery('');
  };
  const detail = (row: KeyedRow) => {
    if (!row.is_medicine) return engine.calculate(() => nutraDoseText({ min: row.dose_min_per_kg, max: row.dose_max_per_kg, unit: row.unit }))?.result ?? '';
    const group = medicationLabel(row);
    return group ? t('medicamento · {g}', { g: group }) : t('medicamento');
  };
  const other = base === 'nutraceuticos' ? 'medicamentos' : 'nutraceuticos';

  return (
    <div className="pd-rx-picker">
      <div className="pd-rx-bases" role="group" aria-label={t('Base da busca')}>
        {(['nutraceuticos', 'medicamentos'] as const).map((choice) => (
          <button key={choice} type="button" aria-pressed={base === choice} onClick={() => setBase(choice)}>
            {choice === 'nutraceuticos' ? t('Nutracêuticos') : t('Medicamentos')}
          </button>
        ))}
      </div>
      <input
        type="search"
        role="combobox"
        aria-expanded={open && found.length > 0}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={open && found.length > 0 ? `${listId}-${current}` : undefined}
        aria-label={base === 'nutraceuticos' ? t('Buscar nutracêutico') : t('Buscar medicamento')}
        placeholder={base === 'nutraceuticos' ? t('Buscar nutracêutico') : t('Buscar medicamento')}
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setActive(0);
        }}
        onKeyDown={(event) => {
          if (event.key === 'Escape') setQuery('');
          if (!open) return;
          if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
            event.preventDefault();
            setActive(Math.max(0, Math.min(found.length - 1, current + (event.key === 'ArrowDown' ? 1 : -1))));
          }
          if (event.key === 'Enter') {
            event.preventDefault();
            if (found[current]) pick(found[current]);
            else free();
          }
        }}
      />
      {open ? (
        <div className="pd-rx-results">
          <ul id={listId} role="listbox" aria-label={t('Resultados')}>
            {found.map((row, index) => (
              <li
                key={row.id}
                id={`${listId}-${index}`}
                role="option"
                aria-selected={index === current}
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => pick(row)}
              >
                <strong>{row.name}</strong>
                {row.clinic_id ? ` · ${t('da clínica')}` : ''}
                <span className="pd-muted"> {detail(row)}</span>
              </li>
            ))}
          </ul>
          {found.length === 0 ? (
            <div className="pd-rx-nomatch">
              <p className="pd-muted">
                {base === 'nutraceuticos' ? t('Nenhum nutracêutico encontrado para esta espécie.') : t('Nenhum medicamento encontrado para esta espécie.')}
              </p>
              {otherCount > 0 ? (
                <button type="button" onClick={() => setBase(other)}>
                  {other === 'medicamentos'
                    ? t('Ver {n} em Medicamentos', { n: otherCountText(otherCount) })
                    : t('Ver {n} em Nutracêuticos', { n: otherCountText(otherCount) })}
                </button>
              ) : null}
              <button type="button" onClick={free}>{t('Adicionar "{nome}" como item livre', { nome: typed })}</button>
            </div>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
