// The patient picker shared by the screens that start a prescription or a menu for a patient:
// searches the clinic's active patients by name 250 ms after typing.
import { useEffect, useId, useState } from 'react';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Modal } from '../../ui/Modal';
import { errorText } from '../../errors/errorText';
import type { CatalogSpecies } from '../catalog';
import { searchPatients, type PickedPatient } from '../catalogData';
import { speciesNames } from './labels';

export interface PatientPickerProps {
  title: string;
  species?: CatalogSpecies | null;
  onPick: (patient: PickedPatient) => void;
  onCancel: () => void;
}

export function PatientPicker({ title, species = null, onPick, onCancel }: PatientPickerProps) {
  const { clinic } = useSession();
  const titleId = useId();
  const [text, setText] = useState('');
  const [found, setFound] = useState<PickedPatient[] | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!clinic) return;
    let current = true;
    const timer = setTimeout(() => {
      void searchPatients(clinic.clinicId, text.trim(), species).then((answer) => {
        if (!current) return;
        setError(answer.error ? errorText(answer.error) : null);
        setFound(answer.data ?? []);
      });
    }, 250);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [clinic, text, species]);

  return (
    <Modal labelledBy={titleId} onCancel={onCancel}>
      <h2 id={titleId}>{title}</h2>
      <input
        type="search"
        className="pd-list-search"
        autoFocus
        aria-label={t('Buscar paciente pelo nome…')}
        placeholder={t('Buscar paciente pelo nome…')}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      {error ? <Alert tone="error">{error}</Alert> : null}
      {found && found.length === 0 ? <p className="pd-muted">{t('Nenhum paciente encontrado.')}</p> : null}
      <ul className="pd-catalog-picker">
        {(found ?? []).map((patient) => (
          <li key={patient.id}>
            <button type="button" className="pd-catalog-pick" onClick={() => onPick(patient)}>
              <strong>{patient.name}</strong>
              <span>
                {t(speciesNames[patient.species])}
                {patient.tutors?.full_name ? ` · ${patient.tutors.full_name}` : ''}
              </span>
            </button>
          </li>
        ))}
      </ul>
      <div className="pd-catalog-actions">
        <Button onClick={onCancel}>{t('Cancelar')}</Button>
      </div>
    </Modal>
  );
}
