// Starting a prescription from the catalog: a new prescription for the picked patient, opened
// with the marked nutraceuticals waiting to be added by the prescription editor.
import { writeSession } from '../platform/storage';
import { navigate } from '../routing/router';
import { todayIso } from '../ui/format';
import { newPrescription } from './catalogData';

export const pendingItemsKey = 'pd-receita-nutras';

export async function startPrescription(clinicId: string, patientId: string, nutraIds: readonly string[]): Promise<void> {
  const id = await newPrescription(clinicId, patientId, todayIso());
  writeSession(pendingItemsKey, JSON.stringify({ prescriptionId: id, nutraceuticalIds: nutraIds }));
  navigate(`/pacientes/${patientId}/prescricoes/${id}`);
}
