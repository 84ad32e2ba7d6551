// Which foods "Arredondar" rounds: the link with the count, and one check box per food.
import { useState } from 'react';
import type { FoodsIndex } from '../../foods/foodsData';
import { translate as t } from '../../i18n';
import { roundingLinkText } from '../itemList';

export function RoundingChoice({ choice, index, onChange }: { choice: Map<string, boolean>; index: FoodsIndex; onChange(next: Map<string, boolean>): void }) {
  const [open, setOpen] = useState(false);
  if (choice.size === 0) return null;
  const all = [...choice.values()].every(Boolean);
  return (
    <div className="pd-menu-rounding">
      <button type="button" className="pd-link-button" aria-expanded={open} onClick={() => setOpen(!open)}>
        {roundingLinkText(choice)}
      </button>
      {open ? (
        <fieldset>
          <legend className="pd-visually-hidden">{t('Arredondar')}</legend>
          <label>
            <input type="checkbox" checked={all} onChange={(event) => onChange(new Map([...choice.keys()].map((id) => [id, event.target.checked])))} /> {t('Arredondar todos')}
          </label>
          {[...choice].map(([id, rounds]) => (
            <label key={id}>
              <input type="checkbox" checked={rounds} onChange={(event) => onChange(new Map([...choice, [id, event.target.checked]]))} /> {index.byId.get(id)?.name ?? id}
            </label>
          ))}
          <p className="pd-muted">{t('Marque o que o Arredondar deve arredondar. Os desmarcados ficam na quantidade que você deixou. Fica lembrado neste cardápio.')}</p>
        </fieldset>
      ) : null}
    </div>
  );
}
