// The food picker: the engine's search from 2 letters, at most 80 foods, arrow keys, Enter and
// Escape; a food matching one of the patient's restrictions is added only after asking.
import { useState, type KeyboardEvent } from 'react';
import { restrictionsHit } from '../../engine';
import { searchFoods, type FoodsIndex } from '../../foods/foodsData';
import { translate as t } from '../../i18n';
import { askConfirm } from '../../ui/dialogs';
import { Field } from '../../ui/Field';
import { useEngine } from '../../ui/hooks/useEngine';

export function FoodPicker({ index, patientName, restrictions, onPick }: { index: FoodsIndex; patientName: string; restrictions: string[]; onPick(foodId: string): void }) {
  const engine = useEngine();
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const search = query.trim().length >= 2 && engine.ready ? searchFoods(index, query, {}, 80) : null;
  const found = search?.foods ?? [];
  const hits = (name: string) => (restrictions.length > 0 ? engine.calculate(() => restrictionsHit({ foodName: name, entries: restrictions }))?.result ?? [] : []);

  const pick = async (foodId: string, name: string) => {
    const hit = hits(name);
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
    else if (event.key === 'Enter' && found[active]) void pick(found[active]!.id, found[active]!.name);
    else return;
    event.preventDefault();
  };

  return (
    <div className="pd-menu-picker">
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
      {search && found.length === 0 ? <p className="pd-muted">{t('Nenhum alimento encontrado.')}</p> : null}
      {search?.approximate && found.length > 0 ? <p className="pd-muted">{t('Nenhum alimento tem todas essas palavras. Os mais parecidos:')}</p> : null}
      {found.length > 0 ? (
        <ul className="pd-menu-found" aria-label={t('Alimentos encontrados')}>
          {found.map((food, at) => (
            <li key={food.id}>
              <button type="button" className={at === active ? 'pd-menu-found-active' : undefined} onClick={() => void pick(food.id, food.name)}>
                {food.name}
                {hits(food.name).length > 0 ? <span className="pd-menu-restricted"> · {t('Restrito')}</span> : null}
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}

