import { translate as t } from '../../i18n';
import type { DiseaseProfile } from '../../engine';
import type { Specialty } from '../labels';

export interface PathologyGroup {
  group: string;
  own: boolean;
  profiles: DiseaseProfile[];
}

/** The species' pathologies by group, the groups of the user's specialties first. */
export function pathologyGroups(profiles: readonly DiseaseProfile[], own: readonly Specialty[]): PathologyGroup[] {
  const ownGroups = new Set(own.flatMap((specialty) => specialty.groups));
  const groups: PathologyGroup[] = [];
  for (const profile of profiles) {
    let entry = groups.find((candidate) => candidate.group === profile.group);
    if (!entry) {
      entry = { group: profile.group, own: ownGroups.has(profile.group), profiles: [] };
      groups.push(entry);
    }
    entry.profiles.push(profile);
  }
  return [...groups.filter((group) => group.own), ...groups.filter((group) => !group.own)];
}

export interface PathologyPickerProps {
  groups: readonly PathologyGroup[];
  chosen: readonly string[];
  onChange(codes: string[]): void;
}

export function PathologyPicker({ groups, chosen, onChange }: PathologyPickerProps) {
  const toggle = (code: string, on: boolean) => onChange(on ? [...chosen, code] : chosen.filter((entry) => entry !== code));
  return (
    <div className="pd-pathologies">
      {groups.map((group) => (
        <fieldset key={group.group}>
          <legend>
            {t(group.group)}
            {group.own ? <span className="pd-badge pd-badge-ok">{t('sua especialidade')}</span> : null}
          </legend>
          {group.profiles.map((profile) => (
            <label key={profile.code} className="pd-check">
              <input type="checkbox" checked={chosen.includes(profile.code)} onChange={(event) => toggle(profile.code, event.target.checked)} />
              {t(profile.name)}
              {profile.registryOnly ? (
                <span
                  className="pd-badge"
                  title={t('Ainda sem metas próprias: aguardando a diretriz do Prof. Velmo. A avaliação usa as exigências comuns.')}
                >
                  {t('só registro')}
                </span>
              ) : null}
            </label>
          ))}
        </fieldset>
      ))}
    </div>
  );
}
