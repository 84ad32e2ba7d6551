import { useEffect, useMemo, useRef, useState } from 'react';
import { adultWeightFromBreed, cleanRestrictions, diseaseProfiles, idealWeightFromScore, plausibleWeight } from '../../engine';
import { translate as t } from '../../i18n';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { formatNumber, lifeStageFromBirth, maskBirthInput, parseBirthInput, parseDecimal, todayIso } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer, useRows } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { useUnsavedChanges } from '../../ui/leaveGuard';
import { FormSuggestions, type WeightSuggestion } from '../components/FormSuggestions';
import { PathologyPicker, pathologyGroups } from '../components/PathologyPicker';
import { ConditionSection, IdentitySection, TutorSection } from '../components/PatientFormSections';
import { ownSpecialties } from '../labels';
import {
  emptyForm,
  formFromPatient,
  hasErrors,
  isPuppy,
  newTutorChoice,
  patientRow,
  referenceWeight,
  validateForm,
  type FormErrors,
  type LatestWeight,
  type PatientFormState,
} from '../patientForm';
import { activeTutors, allBreeds, ownSpecialtyCodes, patientForEdit, patientWrites, type BreedRow } from '../patientsData';
import { savePatient, type SaveIds, type SaveProgress } from '../savePatient';
import '../patients.css';

function tutorFromQuery(): string {
  const query = window.location.hash.split('?')[1] ?? '';
  return new URLSearchParams(query).get('tutor') ?? '';
}

function useSuggestions(state: PatientFormState, latest: LatestWeight | null, breed: BreedRow | null, editing: boolean): WeightSuggestion[] {
  const engine = useEngine();
  const reference = referenceWeight(state, latest);
  const typedScore = state.scoreText.trim();
  const score = /^[1-9]$/.test(typedScore) ? Number(typedScore) : editing && state.weightText.trim() === '' ? (latest?.body_score ?? null) : null;
  if (!isPuppy(state)) {
    if (reference === null || score === null) return [];
    const answer = engine.calculate(() => idealWeightFromScore({ currentKg: reference, score }));
    if (!answer?.result) return [];
    return [{ label: t('Pelo ECC: {s} ({kg} kg hoje)', { s: score, kg: formatNumber(reference, 2) }), kg: answer.result.idealKg }];
  }
  if (!breed || breed.weight_review_status === 'recusado') return [];
  const answer = engine.calculate(() =>
    adultWeightFromBreed({
      breed: { name: breed.name, femaleKg: breed.adult_weight_female_kg, maleKg: breed.adult_weight_male_kg },
      sex: state.sex || undefined,
    }),
  );
  const result = answer?.result;
  if (!result) return [];
  const label = result.rangeKg
    ? t('Pela raça: {s} ({min} a {max} kg)', { s: breed.name, min: formatNumber(result.rangeKg.min, 1), max: formatNumber(result.rangeKg.max, 1) })
    : t('Pela raça: {s}', { s: breed.name });
  return [{ label, kg: result.idealKg }];
}

interface FormProps {
  clinicId: string;
  patientId: string | null;
  initial: PatientFormState;
  latest: LatestWeight | null;
  storedActivityFactor: number | null;
  breeds: readonly BreedRow[];
  tutors: readonly { id: string; full_name: string }[];
  specialtyCodes: unknown;
}

function PatientForm({ clinicId, patientId, initial, latest, storedActivityFactor, breeds, tutors, specialtyCodes }: FormProps) {
  const editing = patientId !== null;
  const engine = useEngine();
  const [state, setState] = useState(initial);
  const [saved, setSaved] = useState(initial);
  const [errors, setErrors] = useState<FormErrors>({});
  const ids = useRef<SaveIds>({ tutorId: crypto.randomUUID(), patientId: patientId ?? crypto.randomUUID(), weightId: crypto.randomUUID() });
  const progress = useRef<SaveProgress>(new Set());

  // A field's messages go once the user changes it; the rest stay until the next send.
  const clearErrors = (keys: string[]) =>
    setErrors((current) => Object.fromEntries(Object.entries(current).filter(([key]) => !keys.includes(key))) as FormErrors);
  const update = (patch: Partial<PatientFormState>) => {
    clearErrors(Object.keys(patch));
    setState((current) => ({ ...current, ...patch }));
  };
  const breed = breeds.find((entry) => entry.id === state.breedId) ?? null;
  const suggestions = useSuggestions(state, latest, breed, editing);
  const own = useMemo(() => ownSpecialties(specialtyCodes), [specialtyCodes]);
  const profiles = useMemo(
    () => (state.species ? (engine.calculate(() => diseaseProfiles({ species: state.species as 'cao' | 'gato' }))?.result ?? []) : []),
    [state.species, engine.ready],
  );
  const groups = useMemo(() => pathologyGroups(profiles, own), [profiles, own]);

  const onBirthText = (typed: string) => {
    clearErrors(['birthText']);
    setState((current) => {
      const birthText = maskBirthInput(current.birthText, typed);
      const parsed = parseBirthInput(birthText);
      const stage = parsed ? lifeStageFromBirth(parsed.iso) : null;
      return { ...current, birthText, lifeStage: stage ?? current.lifeStage };
    });
  };
  const onSpecies = (species: 'cao' | 'gato') => {
    clearErrors(['species']);
    setState((current) => (current.species === species ? current : { ...current, species, breedId: '', breedSize: '' }));
  };

  const submit = useSubmit(async () => {
    const checked = engine.calculate(() => {
      const restrictions = cleanRestrictions({ text: state.restrictionsText });
      const found = validateForm(state, {
        plausibleWeight: (species, weightKg) => plausibleWeight({ species, weightKg }),
        restrictions,
        latest,
      });
      return { restrictions, found };
    });
    if (!checked) throw new Error(engine.loadError ?? t('Carregando…'));
    if (checked.error !== null) throw new Error(checked.error);
    const { restrictions, found } = checked.result;
    setErrors(found);
    if (hasErrors(found)) return;
    const newTutor = state.tutorChoice === newTutorChoice;
    const weightKg = parseDecimal(state.weightText);
    const patient = patientRow(state, {
      clinicId,
      tutorId: newTutor ? null : state.tutorChoice || null,
      breed,
      restrictions,
      speciesDiseases: new Set(profiles.map((profile) => profile.code)),
      storedActivityFactor,
    });
    const id = await savePatient(
      {
        clinicId,
        editing,
        patient,
        tutor: newTutor
          ? { full_name: state.tutorName.trim(), phone: state.tutorPhone.trim() || null, email: state.tutorEmail.trim().toLowerCase() || null }
          : null,
        weight: weightKg !== null ? { measured_on: todayIso(), weight_kg: weightKg, body_score: state.scoreText.trim() ? Number(state.scoreText.trim()) : null } : null,
      },
      ids.current,
      progress.current,
      patientWrites,
    );
    setSaved(state);
    navigate(`/pacientes/${id}`, { replace: true });
  });

  // After a refused send the first field to fix comes into view; the messages sit beside each field.
  const form = useRef<HTMLFormElement>(null);
  useEffect(() => {
    const first = form.current?.querySelector<HTMLElement>('[aria-invalid="true"], [data-invalid]');
    if (!first) return;
    first.scrollIntoView?.({ block: 'center' });
    if (first.matches('input, select, textarea')) first.focus();
  }, [errors]);

  const dirty = JSON.stringify(state) !== JSON.stringify(saved);
  useUnsavedChanges({
    dirty,
    save: () => {
      void submit.onSubmit();
      return false;
    },
  });

  return (
    <form ref={form} className="pd-patient-form" onSubmit={submit.onSubmit} noValidate>
      {submit.errorAlert}
      <IdentitySection state={state} update={update} errors={errors} breeds={breeds} onBirthText={onBirthText} onSpecies={onSpecies} />
      <ConditionSection
        state={state}
        update={update}
        errors={errors}
        editing={editing}
        latestKg={latest?.weight_kg ?? null}
        suggestions={
          <FormSuggestions
            puppy={isPuppy(state)}
            editing={editing}
            suggestions={suggestions}
            onUse={(kg) => update({ idealText: formatNumber(kg, 1), unknownAdult: false })}
          />
        }
      />
      <TutorSection state={state} update={update} errors={errors} tutors={tutors} />
      {state.species ? (
        <fieldset className="pd-form-section">
          <legend>{t('Patologias')}</legend>
          <p className="pd-field-hint">
            {t('Marque as patologias do paciente: a avaliação dos cardápios passa a usar as metas das diretrizes (fósforo, sódio, potássio…) e a distribuição calórica da fase.')}
          </p>
          <PathologyPicker groups={groups} chosen={state.diseases} onChange={(diseases) => update({ diseases })} />
        </fieldset>
      ) : null}
      <fieldset className="pd-form-section">
        <legend>{t('Restrições alimentares')}</legend>
        <Field
          label="O paciente não pode comer"
          error={errors.restrictionsText?.join(' ')}
          hint={t('Separe por vírgula. Ex.: frango, trigo, leite. O cardápio avisa em vermelho quando um alimento tiver uma dessas palavras no nome.')}
        >
          <textarea rows={2} placeholder={t('Ex.: frango, trigo, leite')} value={state.restrictionsText} onChange={(event) => update({ restrictionsText: event.target.value })} />
        </Field>
      </fieldset>
      <fieldset className="pd-form-section">
        <legend>{t('Observações')}</legend>
        <Field label="Observações" className="pd-field-unlabelled">
          <textarea rows={3} placeholder={t('Histórico, alergias, preferências alimentares…')} value={state.notes} onChange={(event) => update({ notes: event.target.value })} />
        </Field>
      </fieldset>
      <div className="pd-form-actions">
        <Button onClick={() => window.history.back()}>{t('Cancelar')}</Button>
        <Button type="submit" variant="primary" busy={submit.busy}>
          {editing ? t('Salvar alterações') : t('Cadastrar paciente')}
        </Button>
      </div>
    </form>
  );
}

export default function PatientFormScreen({ params }: ScreenProps) {
  const { clinic, session } = useSession();
  const clinicId = clinic?.clinicId ?? '';
  const patientId = params.id ?? null;
  const userId = session?.user.id ?? null;
  const tutors = useRows(clinicId ? () => activeTutors(clinicId) : null, [clinicId]);
  const breeds = useRows(() => allBreeds(), []);
  const profile = useAnswer(userId ? () => ownSpecialtyCodes(userId) : null, [userId]);
  const existing = useAnswer(clinicId && patientId ? () => patientForEdit(clinicId, patientId) : null, [clinicId, patientId]);
  const [preselected] = useState(tutorFromQuery);

  const patient = existing.data?.patient ?? null;
  const title = patientId ? (patient ? t('Editar {nome}', { nome: patient.name }) : t('Editar paciente')) : t('Novo paciente');
  const failure = tutors.error ?? breeds.error ?? existing.error;
  const ready = tutors.data && breeds.data && (!patientId || existing.data) && !profile.loading;
  const notFound = patientId !== null && existing.data !== null && (patient === null || patient.id !== patientId);

  return (
    <div className="pd-patient-form-screen">
      <PageHeader title={title} back={{ to: patientId ? `/pacientes/${patientId}` : '/pacientes', label: patientId ? 'Voltar' : 'Pacientes' }} />
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {notFound ? (
        <Alert tone="error">{t('Paciente não encontrado nesta clínica.')}</Alert>
      ) : ready ? (
        <PatientForm
          key={patientId ?? 'novo'}
          clinicId={clinicId}
          patientId={patientId}
          initial={patient ? formFromPatient(patient) : { ...emptyForm, tutorChoice: preselected }}
          latest={existing.data?.latest ?? null}
          storedActivityFactor={patient?.activity_factor ?? null}
          breeds={breeds.data ?? []}
          tutors={tutors.data ?? []}
          specialtyCodes={profile.data}
        />
      ) : failure ? null : (
        <Loading />
      )}
    </div>
  );
}
