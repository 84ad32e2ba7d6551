// The editor's "Identificação" section: name, kind, group, species, source, package, dose, countries.
import { CountryPicker, translate as t } from '../../i18n';
import type { FoodGroupEntry } from '../../engine/foodText';
import { Field } from '../../ui/Field';
import { kindLabels } from '../labels';

export interface Identity {
  name: string;
  kind: string;
  group: string;
  species: string;
  source: string;
  packageLabel: string;
  doseLabel: string;
  countries: string[];
}

export interface FoodIdentitySectionProps {
  identity: Identity;
  nameError: string | undefined;
  groups: FoodGroupEntry[];
  /** The group label the name classifies to. */
  automaticGroup: string;
  onName(name: string): void;
  onKind(kind: string): void;
  onChange(change: Partial<Identity>): void;
}

export function FoodIdentitySection({ identity, nameError, groups, automaticGroup, onName, onKind, onChange }: FoodIdentitySectionProps) {
  return (
    <fieldset className="pd-food-section">
      <legend>{t('Identificação')}</legend>
      <Field label="Nome *" error={nameError} help={null}>
        <input value={identity.name} onChange={(event) => onName(event.target.value)} />
      </Field>
      <Field label="Tipo" help={null}>
        <select value={identity.kind} onChange={(event) => onKind(event.target.value)}>
          {Object.entries(kindLabels).map(([code, label]) => (
            <option key={code} value={code}>
              {t(label)}
            </option>
          ))}
        </select>
      </Field>
      {identity.kind === 'alimento' ? (
        <Field label="Grupo" help={null} hint={t('Usado nos filtros da busca e do ranking por nutriente.')}>
          <select value={identity.group} onChange={(event) => onChange({ group: event.target.value })}>
            <option value="">{t('Automático pelo nome: {g}', { g: automaticGroup })}</option>
            {groups.map((group) => (
              <option key={group.code} value={group.code}>
                {t(group.label)}
              </option>
            ))}
          </select>
        </Field>
      ) : null}
      <Field label="Espécie" help={null}>
        <select value={identity.species} onChange={(event) => onChange({ species: event.target.value })}>
          <option value="">{t('Cães e gatos')}</option>
          <option value="cao">{t('Cão')}</option>
          <option value="gato">{t('Gato')}</option>
        </select>
      </Field>
      <Field label="Fonte" help={null} hint={t('Tabela, rótulo ou laboratório de onde vieram os valores.')}>
        <input value={identity.source} onChange={(event) => onChange({ source: event.target.value })} />
      </Field>
      <Field label="Embalagem" help={null} hint={t('Tamanho do pacote ou frasco (ex.: 260 g, 60 cápsulas). Não precisa ir no nome.')}>
        <input value={identity.packageLabel} maxLength={40} placeholder={t('Ex.: 260 g')} onChange={(event) => onChange({ packageLabel: event.target.value })} />
      </Field>
      <Field label="Dose" help={null} hint={t('Dose indicada no rótulo (ex.: 1 sachê de 20 g, 1 medida = 5 g por 10 kg). Só informação: não entra no cálculo.')}>
        <input value={identity.doseLabel} maxLength={80} placeholder={t('Ex.: 1 sachê de 20 g')} onChange={(event) => onChange({ doseLabel: event.target.value })} />
      </Field>
      <CountryPicker value={identity.countries} onChange={(countries) => onChange({ countries })} legend={t('Países onde é vendido')} />
    </fieldset>
  );
}
