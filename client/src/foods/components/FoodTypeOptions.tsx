// The food-type selects' shared choices; a group's value is "g:" and its code.
import type { FoodGroupEntry } from '../../engine/foodText';
import { translate as t } from '../../i18n';

export function FoodGroupOptions({ groups }: { groups: readonly FoodGroupEntry[] }) {
  return (
    <optgroup label={t('Alimentos por grupo')}>
      {groups.map((group) => (
        <option key={group.code} value={`g:${group.code}`}>
          {t(group.label)}
        </option>
      ))}
    </optgroup>
  );
}

/** The type choices the food list and the menu editor's picker share; each adds its own after them. */
export function FoodTypeOptions({ groups }: { groups: readonly FoodGroupEntry[] }) {
  return (
    <>
      <option value="">{t('Alimentos, rações e suplementos')}</option>
      <option value="alimento">{t('Só alimentos')}</option>
      <FoodGroupOptions groups={groups} />
      <option value="racao">{t('Só rações')}</option>
      <option value="suplemento">{t('Só suplementos')}</option>
    </>
  );
}
