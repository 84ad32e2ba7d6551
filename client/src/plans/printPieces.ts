// What the menu and plan prints share: the patient box entries and the "enviar=1" request.
import { breedDisplayName, markForTranslation as m, translate as t } from '../i18n';
import { labelOf, sexLabels, speciesLabels } from '../patients/labels';
import type { PagePatient, PageWeight } from '../patients/patientsData';
import type { PatientBoxEntry } from '../records/print/PrintSheetParts';
import { ageText, formatDate, formatFixed } from '../ui/format';

export function printPatientEntries(patient: PagePatient, latest: PageWeight | undefined, goalKg: number | null = null): PatientBoxEntry[] {
  const species = labelOf(speciesLabels, patient.species);
  const sex = labelOf(sexLabels, patient.sex);
  const join = (parts: (string | null)[], by: string) => parts.filter(Boolean).join(by);
  const ideal = patient.ideal_weight_kg ? Number(patient.ideal_weight_kg) : null;
  const weightNote =
    goalKg !== null ? t('peso-meta {kg} kg', { kg: formatFixed(goalKg, 1) }) : ideal ? t('ideal {kg} kg', { kg: formatFixed(ideal, 1) }) : null;
  return [
    { label: m('Paciente'), value: join([patient.name, patient.microchip?.trim() ? t('microchip {n}', { n: patient.microchip.trim() }) : null], ' · ') },
    { label: m('Espécie / raça'), value: join([species ? t(species) : null, breedDisplayName(patient.breeds) || null], ' / ') },
    { label: m('Sexo / idade'), value: join([sex ? t(sex) : null, patient.birth_date ? ageText(patient.birth_date) : null], ' / ') },
    { label: m('Peso'), value: join([latest ? `${formatFixed(latest.weight_kg, 2)} kg (${formatDate(latest.measured_on)})` : null, weightNote], ' · ') },
    { label: m('Tutor'), value: join([patient.tutors?.full_name ?? null, patient.tutors?.phone?.trim() || null], ' · ') },
  ];
}
