// "Parâmetros": the energy target and the requirement table of the menu.
import { markForTranslation as m, translate as t } from '../../i18n';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import type { RequirementProfileOption } from '../menusData';
import { EnergyTargetFields } from './EnergyTargetFields';
import type { EnergyTarget } from './useEnergyTarget';

interface Props {
  energy: EnergyTarget;
  species: 'cao' | 'gato';
  profiles: RequirementProfileOption[];
  profileId: string | null;
  onProfile(id: string | null): void;
  onNotice(notice: string): void;
}

export function ParametersCard({ energy, species, profiles, profileId, onProfile, onNotice }: Props) {
  return (
    <Card title={m('Parâmetros')}>
      <EnergyTargetFields energy={energy} species={species} onNotice={onNotice} />
      <Field label={t('Exigências nutricionais')}>
        <select value={profileId ?? ''} onChange={(event) => onProfile(event.target.value || null)}>
          {profiles.map((option) => (
            <option key={option.id} value={option.id}>
              {option.name}
            </option>
          ))}
        </select>
      </Field>
    </Card>
  );
}
