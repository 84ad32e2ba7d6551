// The sheets of one saved prescription, as the print page and the joint print show them: the
// copy is built by the engine from the stored rows and published 300 ms after it settles (and
// again whenever it changes); the code box appears once the server answered.
import { useEffect, useMemo, useState } from 'react';
import { breedDisplayName, language, markForTranslation as m, translate as t } from '../../i18n';
import { prescriptionOwnerPlan, verificationSnapshot, type OwnerPlan, type VerificationSnapshot } from '../../engine/verification';
import { labelOf, sexLabels, speciesLabels } from '../../patients/labels';
import { photoUrl, shownPhoto, type PagePatient, type PageWeight } from '../../patients/patientsData';
import type { PatientBoxEntry } from '../../records/print/PrintSheetParts';
import type { PrintParts } from '../../records/print/printData';
import { ageText, formatDate, formatFixed, formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { printsPart, setPrintsPart } from '../../ui/printPrefs';
import { readDraft } from '../prescriptionModel';
import { ownerTexts, publishVerification, type LoadedPrescription, type Prescriber } from '../prescriptionsData';
import { usePlanReady, useOwnerLink } from './useOwnerLink';
import { RxSheetView } from './RxSheetView';
import { prescriptionSheets } from './rxSheets';
import './rxPrint.css';

export const withoutSubtitleKey = 'pd-receita-sem-subtitulo';
const publishDelayMs = 300;

/** Whether the sheets show the subtitle; remembered on this computer. */
export function usePrintSubtitle(): [boolean, (shown: boolean) => void] {
  const [shown, setShown] = useState(() => printsPart(withoutSubtitleKey));
  return [
    shown,
    (next: boolean) => {
      setPrintsPart(withoutSubtitleKey, next);
      setShown(next);
    },
  ];
}

function patientEntries(patient: PagePatient, latest: PageWeight | undefined): PatientBoxEntry[] {
  const species = labelOf(speciesLabels, patient.species);
  const sex = labelOf(sexLabels, patient.sex);
  const join = (parts: (string | null | undefined)[], by: string) => parts.filter(Boolean).join(by);
  const ideal = (patient.ideal_weight_kg ?? 0) > 0 ? t('ideal {kg} kg', { kg: formatFixed(patient.ideal_weight_kg, 2) }) : null;
  return [
    { label: m('Paciente'), value: join([patient.name, patient.microchip?.trim() ? t('microchip {n}', { n: patient.microchip.trim() }) : null], ' · ') },
    { label: m('Espécie / raça'), value: join([species ? t(species) : null, breedDisplayName(patient.breeds) || null], ' / ') },
    { label: m('Sexo / idade'), value: join([sex ? t(sex) : null, patient.birth_date ? ageText(patient.birth_date) : null], ' / ') },
    { label: m('Peso'), value: join([latest ? `${formatFixed(latest.weight_kg, 2)} kg (${formatDate(latest.measured_on)})` : null, ideal], ' · ') },
    { label: m('Tutor'), value: patient.tutors?.full_name?.trim() || '—' },
  ];
}

/** The published code for the current copy: asked 300 ms after the copy settles, null on failure. */
function usePublishedCode(rxId: string, snapshot: VerificationSnapshot | null): string | null {
  const [code, setCode] = useState<string | null>(null);
  const key = snapshot ? JSON.stringify(snapshot) : null;
  useEffect(() => {
    if (!key) return;
    let current = true;
    const timer = setTimeout(() => {
      publishVerification(rxId, JSON.parse(key)).then(
        (answer) => {
          if (current) setCode(answer);
        },
        () => {
          if (current) setCode(null);
        },
      );
    }, publishDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [rxId, key]);
  return code;
}

/** A signed address of the patient's photo, or null (none, or it could not be read). */
export function usePatientPhoto(patient: PagePatient): string | null {
  const photo = useAnswer(() => shownPhoto(patient.clinic_id, patient.id, patient.photo_path), [patient.clinic_id, patient.id, patient.photo_path]);
  const path = photo.data?.path ?? null;
  const url = useAnswer(path ? () => photoUrl(path) : null, [path]);
  return url.data ?? null;
}

export interface PrescriptionSheetsProps {
  patient: PagePatient;
  weights: readonly PageWeight[];
  loaded: LoadedPrescription;
  parts: PrintParts;
  prescriber: Prescriber;
  userId: string | null;
  header: boolean;
  subtitle: boolean;
  /** The patient's photo when chosen in the toolbar. */
  photo?: string | null;
  /** The owner-app QR on the last sheet (not for assistants; a setting of this computer). */
  ownerApp?: boolean;
  /** Told the owner plan whenever it changes (the toolbar's "Enviar ao tutor" sends it). */
  onPlan?: (plan: OwnerPlan | null) => void;
}

export function PrescriptionSheets({ patient, weights, loaded, parts, prescriber, userId, header, subtitle, photo = null, ownerApp = false, onPlan }: PrescriptionSheetsProps) {
  const engine = useEngine();
  const { row, items } = loaded;
  const draft = useMemo(() => readDraft(row, items, (patient.ideal_weight_kg ?? 0) > 0), [row, items, patient.ideal_weight_kg]);
  const sheets = useMemo(() => prescriptionSheets(draft), [draft]);
  const snapshot =
    engine.calculate(() =>
      verificationSnapshot({
        issuedOn: row.issued_on.slice(0, 10),
        formulas: row.formulas ?? [],
        singleFormula: row.single_formula,
        legacyFormula: { route: row.formula_route, vehicle: row.formula_vehicle, qsp: row.formula_qsp, dosage: row.formula_dosage },
        items: items.map((item) => ({ name: item.name, quantity: item.quantity, unit: item.unit, administration: item.administration, formula: item.formula, free_text: item.free_text })),
        pet: patient.name,
        species: patient.species,
        vetName: prescriber.fullName,
        vetCrmv: prescriber.crmv,
      }),
    )?.result ?? null;
  const code = usePublishedCode(row.id, snapshot);

  const catalogIds = items.map((item) => item.nutraceutical_id).filter((id): id is string => id !== null);
  const texts = useAnswer(() => ownerTexts(catalogIds), [catalogIds.join(',')]);
  const planReady = usePlanReady(code) && !texts.loading;
  const spanish = language() === 'es';
  const plan =
    engine.calculate(() => {
      if (!planReady) return null;
      const byId = new Map((texts.data ?? []).map((text) => [text.id, text]));
      const why = items.flatMap((item) => {
        const text = item.nutraceutical_id ? byId.get(item.nutraceutical_id) : undefined;
        const chosen = (spanish && text?.tutor_text_es?.trim()) || text?.tutor_text?.trim();
        return chosen ? [{ name: item.name, text: chosen }] : [];
      });
      return prescriptionOwnerPlan({
        issuedOn: row.issued_on.slice(0, 10),
        formulas: row.formulas ?? [],
        singleFormula: row.single_formula,
        legacyFormula: { route: row.formula_route, vehicle: row.formula_vehicle, qsp: row.formula_qsp, dosage: row.formula_dosage },
        patientId: patient.id,
        why,
        code: code ?? '',
      });
    })?.result ?? null;
  const planText = plan?.canonical ?? null;
  useEffect(() => {
    onPlan?.(plan);
    // The plan object follows its canonical text.
  }, [planText]);
  const ownerLink = useOwnerLink(ownerApp && userId !== null, {
    clinicId: row.clinic_id,
    patientId: patient.id,
    rxId: row.id,
    userId: userId ?? '',
    title: `${t('Prescrição')} · ${patient.name}`,
    plan,
  });
  const doseNote =
    row.dose_weight_kg && row.dose_weight_kg > 0
      ? t(row.weight_basis === 'ideal' ? 'Doses calculadas para {kg} kg (peso ideal).' : 'Doses calculadas para {kg} kg (peso atual).', { kg: formatNumber(row.dose_weight_kg, 2) })
      : null;
  // The prescriber signs; their signature image prints only on their own computer session.
  const signer = { signature: prescriber.userId && prescriber.userId === userId ? parts.signer.signature : null, fullName: prescriber.fullName, crmv: prescriber.crmv };
  const endsOn = (snapshot?.formulas ?? []).map((formula) => (formula.hideEnd ? null : formula.endsOn));
  const entries = patientEntries(patient, weights[0]);
  return (
    <div data-rx={row.id}>
      {sheets.map((sheet) => (
        <RxSheetView
          key={sheet.recipe}
          sheet={sheet}
          draft={draft}
          clinic={parts.clinic}
          logoUrl={parts.logoUrl}
          header={header}
          subtitle={subtitle}
          patient={entries}
          doseNote={doseNote}
          endsOn={endsOn}
          signer={signer}
          code={code}
          ownerLink={sheet.last ? ownerLink : null}
          petName={patient.name}
          photo={photo}
        />
      ))}
    </div>
  );
}
