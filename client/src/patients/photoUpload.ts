// Choosing a new patient photo: checked, shrunk, uploaded under the patient's folder, then linked.
import { translate as t } from '../i18n';
import { prepareImage } from '../records/imagePreparation';
import { uploadFile } from '../records/upload';
import { removePhotoObject, setPhotoPath } from './patientsData';

const acceptedTypes = new Set(['image/png', 'image/jpeg', 'image/webp', 'image/heic']);
const maxBytes = 8 * 1024 * 1024;
export const photoAccept = 'image/jpeg,image/png,image/webp,image/heic';

/** The object path: the server only accepts photos inside the patient's own folder. */
export function photoPath(clinicId: string, patientId: string, extension: string, now: number = Date.now()): string {
  return `${clinicId}/${patientId}/foto-${now}.${extension === 'jpeg' ? 'jpg' : extension}`;
}

export async function replacePatientPhoto(clinicId: string, patientId: string, previous: string | null, file: File): Promise<void> {
  if (!acceptedTypes.has(file.type)) throw new Error(t('Envie uma imagem PNG, JPG ou WEBP.'));
  const prepared = await prepareImage(file);
  if (prepared.blob.size > maxBytes) throw new Error(t('A foto passa de 8 MB. Escolha uma menor.'));
  const path = photoPath(clinicId, patientId, prepared.extension);
  await uploadFile('fotos', path, prepared.blob, prepared.type);
  try {
    await setPhotoPath(clinicId, patientId, path);
  } catch (failure) {
    // The new object would be linked to nothing.
    await removePhotoObject(path);
    throw failure;
  }
  if (previous) await removePhotoObject(previous);
}

export async function removePatientPhoto(clinicId: string, patientId: string, path: string): Promise<void> {
  await setPhotoPath(clinicId, patientId, null);
  await removePhotoObject(path);
}
