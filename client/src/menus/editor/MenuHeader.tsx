// The editor's header: the name edited in place, the switcher, the save state and the actions
// that copy, print or remove the menu (those need items).
import { useState } from 'react';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { navigateGuarded } from '../../ui/leaveGuard';
import { QuickGuide } from './QuickGuide';
import { saveStateText, type SaveState } from '../menuEditor';
import type { MenuListEntry } from '../menusData';

export interface HeaderActions {
  save(): void;
  duplicate(): void;
  saveAsTemplate(): void;
  createProduct(): void;
  print(): void;
  remove(): void;
}

interface Props {
  name: string;
  storedName: string;
  onName(name: string): void;
  menuId: string;
  patientId: string;
  others: MenuListEntry[];
  state: SaveState;
  dirty: boolean;
  busy: boolean;
  hasItems: boolean;
  actions: HeaderActions;
}

export function MenuHeader({ name, storedName, onName, menuId, patientId, others, state, dirty, busy, hasItems, actions }: Props) {
  const [editing, setEditing] = useState(false);
  const [guide, setGuide] = useState(false);
  return (
    <header className="pd-menu-header">
      {editing ? (
        <Field label={t('Nome do cardápio')}>
          <input
            autoFocus
            value={name}
            onChange={(event) => onName(event.target.value)}
            onBlur={() => setEditing(false)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === 'Escape') setEditing(false);
            }}
          />
        </Field>
      ) : (
        <h1>
          <button type="button" className="pd-menu-name" title={t('clique no nome para mudar')} onClick={() => setEditing(true)}>
            {name.trim() || storedName} <span aria-hidden="true">✎</span>
          </button>
        </h1>
      )}
      {others.length >= 2 ? (
        <label className="pd-menu-switcher">
          <span className="pd-visually-hidden">{t('Outros cardápios do paciente')}</span>
          <select aria-label={t('Outros cardápios do paciente')} value={menuId} onChange={(event) => void navigateGuarded(`/pacientes/${patientId}/cardapios/${event.target.value}`)}>
            {others.map((other) => (
              <option key={other.id} value={other.id}>
                {other.name}
              </option>
            ))}
          </select>
        </label>
      ) : null}
      <span className="pd-menu-state" role="status">
        {saveStateText(state)}
      </span>
      <Button variant="primary" busy={busy} disabled={!dirty} onClick={actions.save}>
        {t('Salvar cardápio')}
      </Button>
      <Button disabled={!hasItems} onClick={actions.duplicate}>
        {t('Duplicar')}
      </Button>
      <Button disabled={!hasItems} onClick={actions.saveAsTemplate}>
        {t('Salvar como modelo')}
      </Button>
      <Button disabled={!hasItems} onClick={actions.createProduct}>
        {t('Criar produto comercial')}
      </Button>
      <Button disabled={!hasItems} onClick={actions.print}>
        {t('Imprimir')}
      </Button>
      <Button onClick={() => setGuide(true)}>{t('Guia rápido')}</Button>
      <Button variant="danger" onClick={actions.remove}>
        {t('Excluir')}
      </Button>
      <Button onClick={() => void navigateGuarded(`/pacientes/${patientId}`)}>{t('← Voltar ao paciente')}</Button>
      {guide ? <QuickGuide onClose={() => setGuide(false)} /> : null}
    </header>
  );
}
