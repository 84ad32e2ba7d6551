// The animal's photo on a printed sheet, through a short-lived signed address; a photo that
// cannot be read prints without it.
import { photoUrl } from '../../patients/patientsData';
import { translate as t } from '../../i18n';
import { useAnswer } from '../../ui/hooks/useRows';

export function PrintPhoto({ path, name }: { path: string; name: string }) {
  const url = useAnswer(() => photoUrl(path), [path]);
  return url.data ? <img className="pd-plan-photo" src={url.data} alt={t('Foto de {name}', { name })} /> : null;
}
