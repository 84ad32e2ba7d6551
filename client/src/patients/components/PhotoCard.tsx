import { useId, useState, type ChangeEvent } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm } from '../../ui/dialogs';
import { useAnswer } from '../../ui/hooks/useRows';
import { photoAccept, removePatientPhoto, replacePatientPhoto } from '../photoUpload';
import { photoUrl, shownPhoto, type PagePatient } from '../patientsData';

/** The patient's photo (or the latest anamnesis photo), read through a short-lived signed address. */
export function PhotoCard({ patient, onChanged }: { patient: PagePatient; onChanged(): void }) {
  const inputId = useId();
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const photo = useAnswer(() => shownPhoto(patient.clinic_id, patient.id, patient.photo_path), [patient.clinic_id, patient.id, patient.photo_path]);
  const path = photo.data?.path ?? null;
  const url = useAnswer(path ? () => photoUrl(path) : null, [path]);
  const own = patient.photo_path;

  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    setFailure(null);
    try {
      await work();
      onChanged();
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };
  const choose = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (file) void run(() => replacePatientPhoto(patient.clinic_id, patient.id, own, file));
  };
  const remove = async () => {
    if (!own || !(await askConfirm(t('Tirar a foto do cadastro?'), { danger: true }))) return;
    await run(() => removePatientPhoto(patient.clinic_id, patient.id, own));
  };

  return (
    <Card title="Foto do animal">
      <p className="pd-muted">{t('Aparece no cardápio impresso')}</p>
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {photo.error ? <Alert tone="error">{photo.error}</Alert> : null}
      {url.data ? <img className="pd-photo" src={url.data} alt={patient.name} /> : null}
      {photo.data?.fromAnamnesis ? <p className="pd-muted">{t('Usando a foto da última anamnese.')}</p> : null}
      {!photo.loading && !photo.data && !photo.error ? <p>{t('Nenhuma foto.')}</p> : null}
      <div className="pd-card-actions">
        <input id={inputId} className="pd-file-input" type="file" accept={photoAccept} disabled={busy} onChange={choose} />
        <label className={`pd-button pd-button-secondary${busy ? ' pd-disabled' : ''}`} htmlFor={inputId}>
          {own ? t('Trocar foto') : t('Escolher foto')}
        </label>
        {own ? (
          <Button busy={busy} onClick={remove}>
            {t('Tirar foto')}
          </Button>
        ) : null}
      </div>
    </Card>
  );
}
