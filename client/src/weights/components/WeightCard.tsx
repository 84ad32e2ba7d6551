import { useState } from 'react';
import { plausibleWeight, timeToIdealWeight, weightChange } from '../../engine';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import type { PatientCardProps } from '../../patients/cardRegistry';
import { RecordDeleteButton } from '../../records/RecordDeleteButton';
import { patientSnapshot } from '../../records/patientSnapshot';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { formatDate, formatFixed, todayIso } from '../../ui/format';
import { useEngine, type Engine } from '../../ui/hooks/useEngine';
import { changeText, checkWeightEntry, timeToIdealText } from '../weightText';
import { insertWeight } from '../weightsData';
import '../weights.css';

function WeightForm({ patient, weights, reload }: PatientCardProps) {
  const { clinic } = useSession();
  const engine = useEngine();
  const today = todayIso();
  const [date, setDate] = useState(today);
  const [weightText, setWeightText] = useState('');
  const [scoreText, setScoreText] = useState('');
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const current = weights[0];

  const submit = async (event: React.FormEvent) => {
    event.preventDefault();
    if (busy || !clinic) return;
    const checked = checkWeightEntry({ weightText, scoreText, date, today: todayIso(), species: patient.species }, (species, weightKg) => {
      const answer = engine.calculate(() => plausibleWeight({ species, weightKg }));
      return answer?.result ?? null;
    });
    if ('error' in checked) {
      setProblem(checked.error);
      return;
    }
    setBusy(true);
    setProblem(null);
    try {
      await insertWeight(clinic.clinicId, patient.id, checked.entry);
      setWeightText('');
      setScoreText('');
      reload();
    } catch (failure) {
      setProblem(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="pd-weight-form" onSubmit={submit} noValidate data-enter="submit">
      <label>
        {t('Data')}
        <input type="date" value={date} max={today} onChange={(event) => setDate(event.target.value)} />
      </label>
      <label>
        {t('Peso (kg)')}
        <input inputMode="decimal" value={weightText} placeholder={current ? formatFixed(current.weight_kg, 2) : undefined} onChange={(event) => setWeightText(event.target.value)} />
      </label>
      <label>
        {t('ECC (1–9)')}
        <input inputMode="numeric" value={scoreText} placeholder={current?.body_score ? String(current.body_score) : undefined} onChange={(event) => setScoreText(event.target.value)} />
      </label>
      <Button type="submit" variant="primary" busy={busy} disabled={!engine.ready}>
        {t('Registrar')}
      </Button>
      {problem ? <Alert tone="error" className="pd-weight-problem">{problem}</Alert> : null}
    </form>
  );
}

function changeLine(engine: Engine, { patient, weights }: PatientCardProps): string | null {
  if (weights.length < 2) return null;
  const newest = weights[0]!;
  const oldest = weights[weights.length - 1]!;
  const change = engine.calculate(() => weightChange({ patientId: patient.id, oldKg: oldest.weight_kg, newKg: newest.weight_kg }), patient.id)?.result;
  if (!change) return null;
  let line = `${t('Desde {d}:', { d: formatDate(oldest.measured_on) })} ${changeText(change)}`;
  const ideal = patient.ideal_weight_kg;
  if (patient.life_stage !== 'filhote' && ideal !== null && ideal > 0 && Math.abs(ideal - newest.weight_kg) >= 0.05) {
    const toIdeal = engine.calculate(() => weightChange({ patientId: patient.id, oldKg: newest.weight_kg, newKg: ideal }), patient.id)?.result;
    if (toIdeal) line += ` · ${t('para o peso ideal ({i} kg): {d}', { i: formatFixed(ideal, 2), d: changeText(toIdeal) })}`;
  }
  return line;
}

function TimeToIdeal({ engine, patient, weights }: { engine: Engine } & PatientCardProps) {
  if (patient.life_stage === 'filhote' || !patient.ideal_weight_kg) return null;
  const snapshot = patientSnapshot(patient, weights);
  if (!snapshot) return null;
  const history = weights.map((weight) => ({ date: weight.measured_on, kg: weight.weight_kg }));
  const estimate = engine.calculate(() => timeToIdealWeight({ patient: snapshot, weights: history }), patient.id)?.result;
  if (!estimate) return null;
  const text = timeToIdealText(estimate);
  return (
    <div className="pd-weight-ideal">
      <p>
        <strong>{t('Tempo estimado até o peso ideal:')}</strong> {text.range} <Badge tone="warn">{t('A validar')}</Badge>
      </p>
      {text.atCurrentRate ? <p>{text.atCurrentRate}</p> : null}
    </div>
  );
}

function WeightTable({ patient, weights, reload, engine }: PatientCardProps & { engine: Engine }) {
  if (weights.length === 0) return <p className="pd-muted">{t('Nenhum peso registrado.')}</p>;
  const highest = Math.max(...weights.map((weight) => weight.weight_kg));
  return (
    <table className="pd-weight-table">
      <thead>
        <tr>
          <th scope="col">{t('Data')}</th>
          <th scope="col">{t('Peso')}</th>
          <th scope="col"><span className="pd-weights-hidden">{t('Barra')}</span></th>
          <th scope="col">{t('Variação')}</th>
          <th scope="col">{t('ECC')}</th>
          <th scope="col"><span className="pd-weights-hidden">{t('Apagar')}</span></th>
        </tr>
      </thead>
      <tbody>
        {weights.map((weight, index) => {
          const older = weights[index + 1];
          const change = older
            ? engine.calculate(() => weightChange({ patientId: patient.id, oldKg: older.weight_kg, newKg: weight.weight_kg }), patient.id)?.result
            : null;
          const day = formatDate(weight.measured_on);
          const kg = formatFixed(weight.weight_kg, 2);
          return (
            <tr key={weight.id}>
              <td>
                {day} {index === 0 ? <Badge tone="ok">{t('atual')}</Badge> : null}
              </td>
              <td>{kg} kg</td>
              <td className="pd-weight-bar-cell" aria-hidden="true">
                <span className="pd-weight-bar" style={{ width: `${highest > 0 ? (weight.weight_kg / highest) * 100 : 0}%` }} />
              </td>
              <td>{change ? changeText(change) : '—'}</td>
              <td>{weight.body_score ? `${weight.body_score}/9` : '—'}</td>
              <td>
                <RecordDeleteButton
                  table="patient_weights"
                  id={weight.id}
                  patientId={patient.id}
                  what={t('o peso de {d}', { d: day })}
                  question={t('Apagar o peso de {kg} kg de {d}?', { kg, d: day })}
                  label={t('Apagar peso de {d}', { d: day })}
                  onDeleted={reload}
                />
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

export function WeightCard(props: PatientCardProps) {
  const engine = useEngine();
  const line = engine.ready ? changeLine(engine, props) : null;
  return (
    <Card title="Peso" className="pd-weight-card">
      <WeightForm {...props} />
      {line ? <p className="pd-weight-change">{line}</p> : null}
      {engine.ready ? <TimeToIdeal engine={engine} {...props} /> : null}
      {engine.loadError ? <Alert tone="error">{engine.loadError}</Alert> : null}
      <WeightTable {...props} engine={engine} />
    </Card>
  );
}
