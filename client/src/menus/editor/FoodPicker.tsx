// The food picker: the engine's search from 2 letters in the mode kept in `pd-busca`, at most 80
// foods, arrow keys, Enter and Escape; the first 20 show their protein, fat and carbohydrate in
// 100 g once the typing pauses. A food matching one of the patient's restrictions is added only
// after asking.
import { useEffect, useState, type KeyboardEvent } from 'react';
import { foodRestrictionHits, type NamedFood } from '../restrictionHits';
import { foodGroups, type FoodGroupCode, type FoodSearchFilters, type FoodSearchMode } from '../../engine';
import { FoodTypeOptions } from '../../foods/components/FoodTypeOptions';
import { TableSelect } from '../../foods/components/TableSelect';
import { useTableChoice } from '../../foods/components/useFoodsBasics';
import { foodValues, searchFoods, type FoodsIndex, type FoodValues } from '../../foods/foodsData';
import { kindLabel, tableLabels } from '../../foods/labels';
import { markForTranslation as m, translate as t } from '../../i18n';
import { readLocal, writeLocal } from '../../platform/storage';
import { askConfirm } from '../../ui/dialogs';
import { Field } from '../../ui/Field';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';

const modeKey = 'pd-busca';
const modes: { value: FoodSearchMode; label: string }[] = [
  { value: 'contem', label: m('Contém') },
  { value: 'comeca', label: m('Começa com') },
  { value: 'exata', label: m('Frase exata') },
];
const storedMode = (): FoodSearchMode => {
  const stored = readLocal(modeKey);
  return modes.some((mode) => mode.value === stored) ? (stored as FoodSearchMode) : 'contem';
};
/** How long the typing must pause before the first foods' values are read. */
const previewDelayMs = 250;
const previewCount = 20;

/** The type select's choice as search filters; a group or the clinic's products list at once. */
export function pickerFilters(type: string, mode: FoodSearchMode, table: string): { filters: FoodSearchFilters; immediate: boolean } {
  const filters: FoodSearchFilters = { mode, table };
  if (type === 'alimento' || type === 'racao' || type === 'suplemento') filters.kind = type;
  if (type.startsWith('g:')) {
    filters.kind = 'alimento';
    filters.group = type.slice(2) as FoodGroupCode;
  }
  if (type === 'produtos') {
    filters.product = true;
    filters.clinicOnly = true;
  }
  const immediate = type.startsWith('g:') || type === 'produtos';
  if (immediate) filters.listAll = true;
  return { filters, immediate };
}

export function FoodPicker({ index, patientName, restrictions, onPick }: { index: FoodsIndex; patientName: string; restrictions: string[]; onPick(foodId: string): void }) {
  const engine = useEngine();
  const [query, setQuery] = useState('');
  const [mode, setMode] = useState(storedMode);
  const [active, setActive] = useState(0);
  const [type, setType] = useState('');
  const { tables, table, setTable } = useTableChoice(index);
  const groups = engine.calculate(() => foodGroups())?.result ?? [];
  const [preview, setPreview] = useState<Map<string, FoodValues>>(new Map());
  const { filters, immediate } = pickerFilters(type, mode, table);
  const search = (query.trim().length >= 2 || immediate) && engine.ready ? searchFoods(index, query, filters, 80) : null;
  const found = search?.foods ?? [];
  const firstIds = found.slice(0, previewCount).map((food) => food.id).join(',');
  const hits = (food: NamedFood) => (restrictions.length > 0 ? engine.calculate(() => foodRestrictionHits(food, restrictions))?.result ?? [] : []);

  useEffect(() => {
    if (!firstIds) return;
    let current = true;
    const timer = setTimeout(() => {
      void foodValues(firstIds.split(',')).then((read) => {
        if (current && read.data) setPreview(read.data);
      });
    }, previewDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [firstIds]);

  const pick = async (foodId: string, food: NamedFood) => {
    const name = food.name;
    const hit = hits(food);
    if (hit.length > 0) {
      const question = t('{a} está nas restrições alimentares de {p} ({r}). Adicionar mesmo assim?', { a: name, p: patientName, r: hit.join(', ') });
      if (!(await askConfirm(question))) return;
    }
    onPick(foodId);
    setQuery('');
    setActive(0);
  };

  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown') setActive(Math.min(active + 1, found.length - 1));
    else if (event.key === 'ArrowUp') setActive(Math.max(active - 1, 0));
    else if (event.key === 'Escape') setQuery('');
    else if (event.key === 'Enter' && found[active]) void pick(found[active]!.id, found[active]!);
    else return;
    event.preventDefault();
  };

  const macros = (values: FoodValues | undefined) => {
    if (!values) return null;
    const shown = (code: string) => (values[code] !== undefined ? formatNumber(values[code], 1) : '—');
    return t('em 100 g: P {p} · G {g} · C {c}', { p: shown('proteina'), g: shown('gordura_total'), c: shown('carboidrato') });
  };

  return (
    <div className="pd-menu-picker">
      <div className="pd-menu-picker-fields">
        <Field label={t('Adicionar alimento')}>
          <input
            type="search"
            value={query}
            placeholder={t('Digite 2 letras ou mais')}
            onKeyDown={onKey}
            onChange={(event) => {
              setQuery(event.target.value);
              setActive(0);
            }}
          />
        </Field>
        <Field label={t('Tipo de alimento')}>
          <select value={type} onChange={(event) => setType(event.target.value)}>
            <FoodTypeOptions groups={groups} />
            <option value="produtos">{t('Produtos comerciais da clínica')}</option>
          </select>
        </Field>
        <TableSelect tables={tables} value={table} onChange={setTable} />
        <Field label={t('Modo da busca')}>
          <select
            value={mode}
            onChange={(event) => {
              const next = event.target.value as FoodSearchMode;
              setMode(next);
              writeLocal(modeKey, next);
            }}
          >
            {modes.map((option) => (
              <option key={option.value} value={option.value}>
                {t(option.label)}
              </option>
            ))}
          </select>
        </Field>
      </div>
      {search && found.length === 0 ? <p className="pd-muted">{t('Nenhum alimento encontrado.')}</p> : null}
      {search?.approximate && found.length > 0 ? <p className="pd-muted">{t('Nenhum alimento tem todas essas palavras. Os mais parecidos:')}</p> : null}
      {search && search.matched > found.length ? (
        <p className="pd-muted">{t('Mostrando {n} de {total}. Digite mais uma palavra para achar mais rápido (ex.: “suíno lombo”).', { n: String(found.length), total: String(search.matched) })}</p>
      ) : null}
      {found.length > 0 ? (
        <ul className="pd-menu-found" aria-label={t('Alimentos encontrados')}>
          {found.map((food, at) => {
            const line = at < previewCount ? macros(preview.get(food.id)) : null;
            const table = food.clinic_id === null && food.kind === 'alimento' ? tableLabels[food.table]?.short : undefined;
            return (
              <li key={food.id}>
                <button type="button" className={at === active ? 'pd-menu-found-active' : undefined} onClick={() => void pick(food.id, food)}>
                  {food.name}
                  {hits(food).length > 0 ? <span className="pd-menu-restricted"> · {t('Restrito')}</span> : null}
                  <span className="pd-menu-found-meta">
                    {' '}
                    · {kindLabel(food)}
                    {table ? ` · ${t(table)}` : ''}
                  </span>
                  {line ? <span className="pd-menu-preview">{line}</span> : null}
                </button>
              </li>
            );
          })}
        </ul>
      ) : null}
    </div>
  );
}
