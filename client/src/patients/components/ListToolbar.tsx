import { useId } from 'react';
import { translate as t } from '../../i18n';
import type { ListFilters, ListOrder } from '../patientList';

export interface ListToolbarProps {
  query: string;
  onQuery(value: string): void;
  species: ListFilters['species'];
  onSpecies(value: ListFilters['species']): void;
  order: ListOrder;
  onOrder(value: ListOrder): void;
  archived: boolean;
  onArchived(value: boolean): void;
}

export function ListToolbar(props: ListToolbarProps) {
  const id = useId();
  return (
    <div className="pd-list-toolbar" role="search">
      <input
        type="search"
        className="pd-list-search"
        aria-label={t('Buscar')}
        placeholder={t('Buscar por pet, tutor ou raça (ex.: Nina João)')}
        value={props.query}
        onChange={(event) => props.onQuery(event.target.value)}
      />
      <select aria-label={t('Espécie')} value={props.species} onChange={(event) => props.onSpecies(event.target.value as ListFilters['species'])}>
        <option value="">{t('Cães e gatos')}</option>
        <option value="cao">{t('Só cães')}</option>
        <option value="gato">{t('Só gatos')}</option>
      </select>
      <select aria-label={t('Ordem')} value={props.order} onChange={(event) => props.onOrder(event.target.value as ListOrder)}>
        <option value="recentes">{t('Últimos atendidos')}</option>
        <option value="nome">{t('Nome (A–Z)')}</option>
      </select>
      <label className="pd-list-check" htmlFor={`${id}-arquivados`}>
        <input id={`${id}-arquivados`} type="checkbox" checked={props.archived} onChange={(event) => props.onArchived(event.target.checked)} />
        {t('Arquivados')}
      </label>
    </div>
  );
}
