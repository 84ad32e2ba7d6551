import { translate as t } from '../../i18n';
import { Card } from '../../ui/Card';
import { useAnswer } from '../../ui/hooks/useRows';
import { photoUrl, shownPhoto, type PagePatient } from '../patientsData';

/** The patient's photo (or the latest anamnesis photo), read through a short-lived signed address. */
export function PhotoCard({ patient }: { patient: PagePatient }) {
  const photo = useAnswer(() => shownPhoto(patient.clinic_id, patient.id, patient.photo_path), [patient.clinic_id, patient.id, patient.photo_path]);
  const path = photo.data?.path ?? null;
  const url = useAnswer(path ? () => photoUrl(path) : null, [path]);
  return (
    <Card title="Foto do animal">
      <p className="pd-muted">{t('Aparece no cardápio impresso')}</p>
      {photo.error ? <p className="pd-field-error">{photo.error}</p> : null}
      {url.data ? <img className="pd-photo" src={url.data} alt={patient.name} /> : null}
      {photo.data?.fromAnamnesis ? <p className="pd-muted">{t('Usando a foto da última anamnese.')}</p> : null}
      {!photo.loading && !photo.data && !photo.error ? <p>{t('Nenhuma foto.')}</p> : null}
    </Card>
  );
}
