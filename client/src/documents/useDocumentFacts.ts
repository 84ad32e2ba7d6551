// What a document is written from, gathered for one patient: the record's own fields, the
// latest weight, the pathology names (engine), the latest menu and prescription.
import { useMemo } from 'react';
import { diseaseProfiles } from '../engine';
import { breedDisplayName, translate as t } from '../i18n';
import { labelOf, sexLabels, speciesLabels } from '../patients/labels';
import type { PagePatient, PageWeight } from '../patients/patientsData';
import { ageText, formatDate, formatNumber } from '../ui/format';
import { useEngine } from '../ui/hooks/useEngine';
import { useAnswer } from '../ui/hooks/useRows';
import { latestRecords } from './documentsData';
import { patientFacts, type PatientFacts } from './documentText';

const diseaseCodes = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((code): code is string => typeof code === 'string') : [];

export function useDocumentFacts(patient: PagePatient | null, weights: readonly PageWeight[]): { facts: PatientFacts | null; error: string | null } {
  const engine = useEngine();
  const records = useAnswer(patient ? () => latestRecords(patient.clinic_id, patient.id) : null, [patient?.clinic_id, patient?.id]);
  const species = patient?.species ?? null;
  const profiles = useMemo(
    () => (species ? (engine.calculate(() => diseaseProfiles({ species }))?.result ?? null) : null),
    [engine.ready, species],
  );
  const facts = useMemo(() => {
    if (!patient || !records.data || !profiles) return null;
    const names = new Map(profiles.map((profile) => [profile.code, profile.name]));
    const latest = weights[0];
    const { menu, prescription } = records.data;
    return patientFacts(
      {
        name: patient.name,
        speciesLabel: t(speciesLabels[patient.species]),
        breed: breedDisplayName(patient.breeds) || null,
        sexLabel: labelOf(sexLabels, patient.sex) ? t(labelOf(sexLabels, patient.sex)!) : null,
        age: patient.birth_date ? ageText(patient.birth_date) : '',
        tutor: patient.tutors?.full_name ?? null,
        latestWeight: latest ? { kg: latest.weight_kg, on: latest.measured_on } : null,
        pathologyNames: diseaseCodes(patient.diseases).map((code) => names.get(code) ?? code),
        menu: menu ? { name: menu.name, targetKcal: menu.target_kcal, updatedAt: menu.updated_at } : null,
        prescription: prescription
          ? { issuedOn: prescription.issued_on, title: prescription.title, itemNames: prescription.prescription_items.map((item) => item.name) }
          : null,
      },
      (kg) => formatNumber(kg, 2),
      formatDate,
    );
  }, [patient, weights, records.data, profiles]);
  return { facts, error: records.error };
}
