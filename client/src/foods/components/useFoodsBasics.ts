// What every foods screen reads first: the clinic's index, the catalog and the food groups.
import { useMemo, useState } from 'react';
import { nutrientCatalog, type NutrientCatalog } from '../../engine/catalog';
import { foodGroups, type FoodGroupEntry } from '../../engine/foodText';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer, type Loaded } from '../../ui/hooks/useRows';
import { foodsIndex, type FoodsIndex } from '../foodsData';
import { defaultFoodTable, readStoredFoodTable, storeFoodTable, tablesInIndex } from '../foodTables';

export interface FoodsBasics {
  clinicId: string | null;
  foodEditor: boolean;
  role: string | null;
  index: Loaded<FoodsIndex>;
  catalog: NutrientCatalog | null;
  groups: FoodGroupEntry[];
  groupLabel(code: string): string;
}

export function useFoodsBasics(): FoodsBasics {
  const { clinic, foodEditor } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const engine = useEngine();
  const index = useAnswer<FoodsIndex>(clinicId ? () => foodsIndex(clinicId) : null, [clinicId]);
  const catalog = useMemo(() => engine.calculate(() => nutrientCatalog())?.result ?? null, [engine.ready]);
  const groups = useMemo(() => engine.calculate(() => foodGroups())?.result ?? [], [engine.ready]);
  const labels = useMemo(() => new Map(groups.map((group) => [group.code as string, group.label])), [groups]);
  return {
    clinicId,
    foodEditor,
    role: clinic?.role ?? null,
    index,
    catalog,
    groups,
    groupLabel: (code) => t(labels.get(code) ?? code),
  };
}

/** The shared table choice: the stored one when the index holds it, else every table. */
export function useTableChoice(index: FoodsIndex | null): { tables: string[]; table: string; setTable(table: string): void } {
  const tables = useMemo(() => (index ? tablesInIndex(index.entries) : []), [index]);
  const [picked, setPicked] = useState<string | null>(null);
  const table = picked ?? defaultFoodTable(tables, readStoredFoodTable());
  return {
    tables,
    table,
    setTable: (value) => {
      setPicked(value);
      storeFoodTable(value);
    },
  };
}
