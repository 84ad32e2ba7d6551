// What the result panels read of the open menu. The editor builds it on every render; the
// panels take it whole, so a new panel needs no new wiring.
import type { AtwaterSet, Composition, FoodMap, PatientInput } from '../../engine';
import type { FoodsIndex, FoodValues } from '../../foods/foodsData';
import type { PagePatient } from '../../patients/patientsData';
import type { MenuRow } from '../menusData';
import type { Distribution } from '../parameters';
import type { DayFigures } from '../quantities';
import type { Item } from './editorItems';

export interface MenuEditorView {
  clinicId: string;
  patient: PagePatient;
  /** The engine's patient input; null without a weight. */
  snapshot: PatientInput | null;
  /** The menu as edited (unsaved changes included). */
  menu: MenuRow;
  items: Item[];
  index: FoodsIndex;
  values: Map<string, FoodValues>;
  foods: FoodMap;
  atwater: AtwaterSet;
  /** The engine session key of this menu (its composition is kept there). */
  sessionKey: string;
  whole: Composition | null;
  day: DayFigures | null;
  target: number | null;
  profileId: string | null;
  /** The calorie distribution the panels compare with (custom, else the pathology's), or null. */
  distribution: Distribution | null;
  /** Marks the menu unsaved after a panel changed one of its fields. */
  change(fields: Partial<MenuRow>): void;
}
