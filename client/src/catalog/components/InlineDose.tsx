// "Alterar dose por kg" in a row of "Buscar por patologia": minimum and maximum in place, checked
// as in the editor, saved only on a row of the caller's own (the update names its owner).
import { useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import type { KeyedRow } from '../catalog';
import { updateNutraceutical } from '../catalogData';
import { checkDose, doseInput } from '../nutraceuticalForm';

export interface InlineDoseProps {
  row: KeyedRow;
  onSaved(): void;
}

export function InlineDose({ row, onSaved }: InlineDoseProps) {
  const [open, setOpen] = useState(false);
  const [min, setMin] = useState('');
  const [max, setMax] = useState('');
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  if (!open) {
    return (
      <button
        type="button"
        className="pd-catalog-sublink pd-link-button"
        onClick={() => {
          setMin(doseInput(row.dose_min_per_kg));
          setMax(doseInput(row.dose_max_per_kg));
          setProblem(null);
          setOpen(true);
        }}
      >
        {t('Alterar dose por kg')}
      </button>
    );
  }

  const save = async () => {
    const dose = checkDose(min, max);
    const message = dose.errors.min ?? dose.errors.max;
    if (message) {
      setProblem(t(message));
      return;
    }
    setBusy(true);
    try {
      await updateNutraceutical(row.clinic_id, row.id, { dose_min_per_kg: dose.min, dose_max_per_kg: dose.max });
      setOpen(false);
      onSaved();
    } catch (failure) {
      setProblem(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="pd-catalog-dose-edit" role="group" aria-label={t('Alterar dose por kg')}>
      <label>
        {t('Dose mínima por kg')}
        <input inputMode="decimal" value={min} onChange={(event) => setMin(event.target.value)} />
      </label>
      <label>
        {t('Dose máxima por kg')}
        <input inputMode="decimal" value={max} onChange={(event) => setMax(event.target.value)} />
      </label>
      <span className="pd-muted">{t('{u} por kg de peso', { u: row.unit })}</span>
      <Button variant="primary" busy={busy} onClick={() => void save()}>{t('Salvar dose')}</Button>
      <Button onClick={() => setOpen(false)}>{t('Cancelar')}</Button>
      {problem ? <p className="pd-field-error" role="alert">{problem}</p> : null}
    </div>
  );
}
