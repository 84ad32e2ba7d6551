import { useRef, useState } from 'react';
import { bodyFat, fatClass, idealWeightFromScore, weightAtTargetFat } from '../../engine';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { conditionLabels, conditionOrder } from '../../patients/labels';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { askConfirm } from '../../ui/dialogs';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { formatFixed, parseDecimal, todayIso } from '../../ui/format';
import { useEngine, type Engine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import {
  assessmentProblem,
  assessmentValues,
  bodyFatInput,
  formFromAssessment,
  freshProgress,
  newAssessmentForm,
  saveAssessment,
  worstLevel,
  type AssessmentForm,
} from '../assessment';
import { fatClassLabels, fatClassTones, muscleLevelLabels } from '../bodyCondition';
import { MeasurementPicture, MusclePoints } from '../components/MusclePoints';
import { ChartLinks, ScoreBoard } from '../components/ScoreBoard';
import { parseScore, signed } from '../weightText';
import {
  assessmentScreenData,
  deleteAssessment,
  insertAssessment,
  insertWeight,
  setPatientSex,
  setScoreOfDay,
  updateAssessment,
  type AssessmentPatient,
  type AssessmentRow,
} from '../weightsData';
import '../weights.css';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';

type Update = (change: Partial<AssessmentForm>) => void;

interface FatFigures {
  pct: number;
  formula: string;
  leanKg: number | null;
  idealKg: number | null;
  kind: keyof typeof fatClassLabels | null;
}

function fatFigures(engine: Engine, patient: AssessmentPatient, sex: string | null, form: AssessmentForm): { figures: FatFigures } | { error: string } | { missing: 'measurements' | 'sex' } | null {
  const input = bodyFatInput(patient.id, patient.species, sex, form);
  if ('missing' in input) return input;
  const answer = engine.calculate(() => bodyFat({ measurements: input.measurements }), patient.id);
  if (!answer) return null;
  if (answer.error !== null) return { error: answer.error };
  const pct = answer.result.bodyFatPct;
  const weight = parseDecimal(form.weightText);
  const hasWeight = weight !== null && weight > 0;
  const idealKg = hasWeight ? (engine.calculate(() => weightAtTargetFat({ currentKg: weight, fatPct: pct }))?.result ?? null) : null;
  const kind = engine.calculate(() => fatClass({ fatPct: pct }))?.result ?? null;
  return { figures: { pct, formula: answer.result.formula, leanKg: hasWeight ? weight * (1 - pct / 100) : null, idealKg, kind } };
}

function FatScale({ figures }: { figures: FatFigures }) {
  const at = Math.min(50, Math.max(0, figures.pct)) * 2;
  return (
    <div className="pd-fat-scale">
      <div className="pd-fat-track" aria-hidden="true">
        <span className="pd-fat-seg pd-fat-abaixo" style={{ width: '30%' }}>{t('Abaixo')}</span>
        <span className="pd-fat-seg pd-fat-ideal" style={{ width: '20%' }}>{t('Ideal')}</span>
        <span className="pd-fat-seg pd-fat-acima" style={{ width: '20%' }}>{t('Acima')}</span>
        <span className="pd-fat-seg pd-fat-obeso" style={{ width: '30%' }}>{t('Obeso')}</span>
        <span className="pd-fat-pin" style={{ left: `${at}%` }} />
      </div>
      <h4>{t('Onde o paciente está')}</h4>
      {figures.kind ? <Badge tone={fatClassTones[figures.kind]}>{t(fatClassLabels[figures.kind])}</Badge> : null}
      <p className="pd-muted">{t('Faixas de referência para cães e gatos (ECC 4–5/9 ≈ 15 a 25% de gordura).')}</p>
    </div>
  );
}

function SexChoice({ patient, onStored }: { patient: AssessmentPatient; onStored(sex: 'macho' | 'femea'): void }) {
  const { clinic } = useSession();
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const choose = async (value: string) => {
    if (!clinic || (value !== 'macho' && value !== 'femea')) return;
    setBusy(true);
    setFailure(null);
    try {
      await setPatientSex(clinic.clinicId, patient.id, value);
      onStored(value);
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="pd-assessment-sex">
      <p>{t('Para calcular a gordura corporal de cães, a fórmula precisa do sexo, que não está no cadastro deste paciente.')}</p>
      <Field label="Sexo do paciente" hint={t('Fica gravado no cadastro.')} error={failure}>
        <select defaultValue="" disabled={busy} onChange={(event) => void choose(event.target.value)}>
          <option value="">{t('Escolha…')}</option>
          <option value="macho">{t('Macho')}</option>
          <option value="femea">{t('Fêmea')}</option>
        </select>
      </Field>
    </div>
  );
}

function IdealNote({ engine, form }: { engine: Engine; form: AssessmentForm }) {
  const weight = parseDecimal(form.weightText);
  const score = parseScore(form.scoreText);
  if (weight === null || !(weight > 0) || !score) return null;
  const result = engine.calculate(() => idealWeightFromScore({ currentKg: weight, score }))?.result;
  if (!result) return null;
  const kg = formatFixed(result.idealKg, 1);
  return (
    <p className="pd-assessment-ideal">
      {score === 4 || score === 5
        ? t('Pelo ECC {s}/9, o peso ideal estimado é {kg} kg.', { s: score, kg })
        : t('Pelo ECC {s}/9, o peso ideal estimado é {kg} kg ({pct}% sobre o peso atual, tabela do Prof. Velmo).', { s: score, kg, pct: signed(result.changePercent, 1) })}
    </p>
  );
}

function AssessmentEditor({ patient: loadedPatient, opened, initial }: { patient: AssessmentPatient; opened: AssessmentRow | null; initial: AssessmentForm }) {
  const { clinic } = useSession();
  const engine = useEngine();
  const [form, setForm] = useState(initial);
  const [sex, setSex] = useState(loadedPatient.sex);
  const [deleting, setDeleting] = useState(false);
  const [deleteFailure, setDeleteFailure] = useState<string | null>(null);
  const progress = useRef(freshProgress());
  const newId = useRef(crypto.randomUUID());
  const patient = loadedPatient;
  const update: Update = (change) => setForm((previous) => ({ ...previous, ...change }));
  const backTo = `/pacientes/${patient.id}`;
  const fat = engine.ready ? fatFigures(engine, patient, sex, form) : null;

  const submit = useSubmit(
    async () => {
      if (!clinic) return;
      const clinicId = clinic.clinicId;
      const pct = fat && 'figures' in fat ? fat.figures.pct : null;
      await saveAssessment(
        { openedId: opened?.id ?? null, newId: newId.current, values: assessmentValues(form, pct), recordWeight: form.recordWeight },
        progress.current,
        {
          insert: (id, values) => insertAssessment(clinicId, patient.id, id, values),
          update: (id, values) => updateAssessment(clinicId, patient.id, id, values),
          insertWeight: (entry) => insertWeight(clinicId, patient.id, entry),
          setScoreOfDay: (day, score) => setScoreOfDay(clinicId, patient.id, day, score),
        },
      );
      navigate(backTo);
    },
    { check: () => assessmentProblem(form, todayIso()) },
  );

  const remove = async () => {
    if (!clinic || !opened || !(await askConfirm(t('Excluir esta avaliação?'), { danger: true }))) return;
    setDeleting(true);
    setDeleteFailure(null);
    try {
      await deleteAssessment(clinic.clinicId, patient.id, opened.id);
      navigate(backTo);
    } catch (error) {
      setDeleteFailure(errorText(error));
    } finally {
      setDeleting(false);
    }
  };

  const points = worstLevel(form.regions);
  const score = parseScore(form.scoreText) ?? null;
  const dog = patient.species === 'cao';
  return (
    <form className="pd-assessment" onSubmit={submit.onSubmit} noValidate>
      <PageHeader title={opened ? 'Avaliação nutricional' : 'Nova avaliação nutricional'} subtitle={patient.name} back={{ to: backTo, label: 'Voltar ao paciente' }} />
      {engine.loadError ? <Alert tone="error">{engine.loadError}</Alert> : null}
      <section className="pd-card">
        <h2>{t('Condição corporal')}</h2>
        <div className="pd-assessment-row">
          <Field label="Data">
            <input type="date" value={form.date} max={todayIso()} onChange={(event) => update({ date: event.target.value })} />
          </Field>
          <Field label="Peso (kg)">
            <input inputMode="decimal" value={form.weightText} onChange={(event) => update({ weightText: event.target.value })} />
          </Field>
        </div>
        <h3>{t('ECC (1 a 9)')}</h3>
        <p className="pd-field-hint">{t('Opcional. Clique no escore que mais se parece com o paciente. O % é a variação de peso sugerida para chegar ao ideal.')}</p>
        <ScoreBoard species={patient.species} score={score} onChoose={(value) => update({ scoreText: score === value ? '' : String(value) })} />
        <ChartLinks species={patient.species} />
        <h3>{t('Massa muscular')}</h3>
        <p className="pd-field-hint">
          {t('Clique em cada ponto do animal (ossos temporais, escápulas, ossos lombares e ossos pélvicos) e escolha a nota da palpação. Compare com a sensação no próprio rosto.')}
        </p>
        <MusclePoints species={patient.species} regions={form.regions} onChange={(regions) => update({ regions })} />
        {points ? (
          <p>
            <strong>{t('Resultado geral')}:</strong> {t(muscleLevelLabels[points])} ({t('a pior nota entre os pontos avaliados')})
          </p>
        ) : form.storedMuscle ? (
          <p>{t('Nota geral registrada antes (sem pontos): {m}.', { m: t(muscleLevelLabels[form.storedMuscle]) })}</p>
        ) : null}
        <Field label="Condição especial">
          <select value={form.condition} onChange={(event) => update({ condition: event.target.value })}>
            <option value="">{t('Nenhuma')}</option>
            {conditionOrder.map((code) => (
              <option key={code} value={code}>
                {t(conditionLabels[code])}
              </option>
            ))}
          </select>
        </Field>
        {opened ? null : (
          <label className="pd-check">
            <input type="checkbox" checked={form.recordWeight} onChange={(event) => update({ recordWeight: event.target.checked })} />
            {t('Registrar também no histórico de peso')}
          </label>
        )}
      </section>
      <section className="pd-card">
        <h2>{t('Medidas e gordura corporal (opcional)')}</h2>
        <MeasurementPicture species={patient.species} />
        <div className="pd-assessment-row">
          <Field label="Circunferência torácica (cm)" hint={dog ? t('Na altura da 9ª costela. Fica registrada; no cão, a % de gordura usa a pélvica.') : t('Na altura da 9ª costela.')}>
            <input inputMode="decimal" value={form.thoracicText} onChange={(event) => update({ thoracicText: event.target.value })} />
          </Field>
          <Field label="Circunferência pélvica (cm)" hint={dog ? undefined : t('Fica registrada; no gato, a % de gordura usa a torácica.')}>
            <input inputMode="decimal" value={form.pelvicText} onChange={(event) => update({ pelvicText: event.target.value })} />
          </Field>
          <Field label="Calcâneo ao ligamento patelar (cm)" hint={t('Membro pélvico esquerdo, em estação.')}>
            <input inputMode="decimal" value={form.hockText} onChange={(event) => update({ hockText: event.target.value })} />
          </Field>
        </div>
        {dog && !sex ? <SexChoice patient={patient} onStored={setSex} /> : null}
        {fat && 'error' in fat ? <Alert tone="warn">{fat.error}</Alert> : null}
        {fat && 'missing' in fat && fat.missing === 'measurements' ? (
          <p className="pd-muted">
            {dog
              ? t('Preencha a circunferência pélvica e a medida do calcâneo ao ligamento patelar: a porcentagem de gordura aparece aqui na hora.')
              : t('Preencha a circunferência torácica e a medida do calcâneo ao ligamento patelar: a porcentagem de gordura aparece aqui na hora.')}
          </p>
        ) : null}
        {fat && 'figures' in fat ? (
          <>
            <dl className="pd-fat-figures">
              <div>
                <dt>{t('Gordura corporal')}</dt>
                <dd>
                  <strong>{formatFixed(fat.figures.pct, 1)}%</strong> <span className="pd-muted">{fat.figures.formula}</span>
                </dd>
              </div>
              <div>
                <dt>{t('Massa magra')}</dt>
                <dd>{fat.figures.leanKg === null ? '—' : `${formatFixed(fat.figures.leanKg, 1)} kg`}</dd>
              </div>
              <div>
                <dt>{t('Peso ideal (20% de gordura)')}</dt>
                <dd>{fat.figures.idealKg === null ? '—' : `${formatFixed(fat.figures.idealKg, 1)} kg`}</dd>
              </div>
            </dl>
            <FatScale figures={fat.figures} />
          </>
        ) : null}
        {engine.ready ? <IdealNote engine={engine} form={form} /> : null}
      </section>
      <section className="pd-card">
        <h2>{t('Observações')}</h2>
        <textarea aria-label={t('Observações')} rows={3} value={form.notes} placeholder={t('Pelagem, apetite, atividade física…')} onChange={(event) => update({ notes: event.target.value })} />
      </section>
      {submit.errorAlert}
      {deleteFailure ? <Alert tone="error">{deleteFailure}</Alert> : null}
      <div className="pd-assessment-actions">
        {opened ? (
          <Button variant="danger" busy={deleting} onClick={() => void remove()}>
            {t('Excluir')}
          </Button>
        ) : null}
        <Button onClick={() => navigate(backTo)}>{t('Cancelar')}</Button>
        <Button type="submit" variant="primary" busy={submit.busy}>
          {opened ? t('Salvar alterações') : t('Salvar avaliação')}
        </Button>
      </div>
    </form>
  );
}

export default function AssessmentScreen({ params }: ScreenProps) {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const patientId = params.id ?? '';
  const assessmentId = params.assessmentId ?? null;
  const page = useAnswer(clinicId ? () => assessmentScreenData(clinicId, patientId, assessmentId) : null, [clinicId, patientId, assessmentId]);
  const loaded = page.data;
  if (page.error) return <RecordLoadProblem pageClass="pd-assessment" message={page.error} patientId={patientId} />;
  if (!loaded) return <Loading />;
  if (!loaded.patient || loaded.patient.id !== patientId) return <RecordLoadProblem pageClass="pd-assessment" message={t('Paciente não encontrado nesta clínica.')} patientId={patientId} />;
  if (assessmentId && !loaded.assessment) return <RecordLoadProblem pageClass="pd-assessment" message={t('Avaliação não encontrada nesta clínica.')} patientId={patientId} />;
  if (loaded.assessment && loaded.assessment.patient_id !== patientId) {
    return <RecordLoadProblem pageClass="pd-assessment" message={t('Esta avaliação não pertence a este paciente.')} patientId={patientId} />;
  }
  const initial = loaded.assessment ? formFromAssessment(loaded.assessment) : newAssessmentForm(todayIso(), loaded.latest, loaded.patient.condition);
  return <AssessmentEditor key={assessmentId ?? 'nova'} patient={loaded.patient} opened={loaded.assessment} initial={initial} />;
}
