// "Parâmetros": the energy target, the calorie distribution, days, meals, Atwater factors,
// water, the requirement table and the notes for the owner.
import { SavedGuidanceSelect } from '../../documents/components/SavedGuidanceSelect';
import { markForTranslation as m, translate as t } from '../../i18n';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import type { MenuRow, RequirementProfileOption } from '../menusData';
import { daysTyped, defaultMlPerKg, type Distribution, type PathologyOption, type WaterTexts } from '../parameters';
import { DistributionFields } from './DistributionFields';
import { EnergyTargetFields } from './EnergyTargetFields';
import type { EnergyTarget } from './useEnergyTarget';

interface Props {
  clinicId: string;
  energy: EnergyTarget;
  hasWeight: boolean;
  species: 'cao' | 'gato';
  menu: MenuRow;
  change(fields: Partial<MenuRow>): void;
  distribution: Distribution | null;
  pathologies: PathologyOption[];
  specialtyWords: string[];
  diseaseCodes: string[];
  daysText: string;
  onDays(text: string): void;
  water: WaterTexts;
  onWater(water: WaterTexts): void;
  profiles: RequirementProfileOption[];
  profileId: string | null;
  onProfile(id: string | null): void;
  onNotice(notice: string): void;
}

export function ParametersCard(props: Props) {
  const { energy, species, menu, change, water, onWater } = props;
  return (
    <Card title={m('Parâmetros')}>
      <EnergyTargetFields energy={energy} species={species} hasWeight={props.hasWeight} onNotice={props.onNotice} />
      <DistributionFields
        menu={menu}
        species={species}
        target={props.distribution}
        pathologies={props.pathologies}
        specialtyWords={props.specialtyWords}
        diseaseCodes={props.diseaseCodes}
        change={change}
      />
      <div className="pd-menu-params">
        <Field label={t('Número de dias')} hint={t('Para quantos dias é a dieta (sai na impressão).')}>
          <input inputMode="numeric" maxLength={3} value={props.daysText} onChange={(event) => props.onDays(daysTyped(event.target.value))} />
        </Field>
        <Field label={t('Refeições por dia')}>
          <select value={menu.meals_per_day} onChange={(event) => change({ meals_per_day: Number(event.target.value) })}>
            {[1, 2, 3, 4, 5, 6].map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </Field>
        <Field label={t('Fatores de Atwater')} hint={t('Padrão para todos: 4 / 9 / 4. O modificado só se você escolher.')}>
          <select value={menu.atwater === 'modificado' ? 'modificado' : 'padrao'} onChange={(event) => change({ atwater: event.target.value as MenuRow['atwater'] })}>
            <option value="padrao">{t('Padrão (4 / 9 / 4)')}</option>
            <option value="modificado">{t('Modificado (NRC: 3,5 / 8,5 / 3,5)')}</option>
          </select>
        </Field>
        <Field label={t('Cálculo da água')} hint={water.mode === 'kcal' ? t('Mais indicado para diluição urinária.') : null}>
          <select value={water.mode} onChange={(event) => onWater({ ...water, mode: event.target.value === 'kcal' ? 'kcal' : 'peso' })}>
            <option value="peso">{t('Pelo peso (ml por kg)')}</option>
            <option value="kcal">{t('Pelas calorias da dieta (ml por kcal)')}</option>
          </select>
        </Field>
        {water.mode === 'peso' ? (
          <Field label={t('Fator hídrico (ml por kg por dia)')} hint={t('Sistema antigo: peso × 60 a 70 ml. Padrão {v} ml/kg.', { v: String(defaultMlPerKg) })}>
            <input inputMode="decimal" value={water.perKg} onChange={(event) => onWater({ ...water, perKg: event.target.value })} />
          </Field>
        ) : (
          <Field label={t('ml de água por kcal da dieta')} hint={t('Normalmente 1,5 ml para cães e 1,3 ml para gatos.')}>
            <input inputMode="decimal" value={water.perKcal} onChange={(event) => onWater({ ...water, perKcal: event.target.value })} />
          </Field>
        )}
        <Field label={t('Exigências nutricionais')}>
          <select value={props.profileId ?? ''} onChange={(event) => props.onProfile(event.target.value || null)}>
            {props.profiles.map((option) => (
              <option key={option.id} value={option.id}>
                {option.name}
              </option>
            ))}
          </select>
        </Field>
      </div>
      <Field label={t('Orientações ao tutor')} hint={t('Saem na impressão do cardápio.')}>
        <textarea rows={4} placeholder={t('Modo de preparo, como dividir as refeições, cuidados…')} value={menu.notes ?? ''} onChange={(event) => change({ notes: event.target.value })} />
      </Field>
      <SavedGuidanceSelect clinicId={props.clinicId} value={menu.notes ?? ''} onChange={(text) => change({ notes: text })} />
    </Card>
  );
}
