// Patient-page card "Curva de crescimento": a puppy's or kitten's weights on the reference curve.
import { useState } from 'react';
import { adultClassOf, adultWeightClasses, curveFor, placeWeights, type AdultWeightClass, type GrowthCurve, type GrowthPlacement } from '../engine/growth';
import { translate as t } from '../i18n';
import type { PatientCardProps } from '../patients/cardRegistry';
import { readLocal, writeLocal } from '../platform/storage';
import { Alert } from '../ui/Alert';
import { Card } from '../ui/Card';
import { Field } from '../ui/Field';
import { Loading } from '../ui/Loading';
import { useEngine } from '../ui/hooks/useEngine';
import { GrowthChart } from './GrowthChart';
import { chooseAdultClass, curveChoiceKey, growthPoints, hiddenWeightsText, onCurve, statusTexts, type ClassChoice } from './growthChart';
import './growth.css';

interface GrowthView {
  classes: AdultWeightClass[];
  choice: ClassChoice;
  curve: GrowthCurve | null;
  placement: GrowthPlacement | null;
}

function CurveCredit({ species }: { species: string }) {
  return (
    <div className="pd-growth-credit">
      <p>
        {species === 'gato'
          ? t('Fonte: Salt et al., padrões de crescimento de filhotes de gatos, PLOS ONE, 2022 (CC BY 4.0); dados abertos: University of Liverpool DataCat 1456.')
          : t('Fonte: Salt et al., padrões de crescimento de filhotes de cães, PLOS ONE, 2017 (CC BY 4.0); dados abertos: University of Liverpool DataCat 377.')}
      </p>
      <p>
        {t(
          'Método: reajustes independentes (GAMLSS, BCCG) dos dados abertos, com a mediana ajustada aos valores publicados do percentil 50 na primeira e na última semana.',
        )}
      </p>
      <p>{t('Valores aproximados das curvas publicadas; em caso de dúvida, vale a curva oficial.')}</p>
    </div>
  );
}

function ClassPicker({ classes, value, onChange }: { classes: AdultWeightClass[]; value: number | null; onChange: (id: number | null) => void }) {
  return (
    <Field label={t('Peso adulto previsto')} help={null}>
      <select value={value === null ? '' : String(value)} onChange={(event) => onChange(event.target.value === '' ? null : Number(event.target.value))}>
        <option value="">{t('Escolha…')}</option>
        {classes.map((entry) => (
          <option key={entry.id} value={entry.id}>
            {t(entry.label)}
          </option>
        ))}
      </select>
    </Field>
  );
}

function GrowthResult({ curve, placement }: { curve: GrowthCurve; placement: GrowthPlacement }) {
  const status = statusTexts(placement);
  const hidden = hiddenWeightsText(placement, curve);
  const inside = placement.points.filter(onCurve);
  return (
    <>
      {status ? (
        <div className={`pd-growth-status pd-alert pd-alert-${status.status === 'saudavel' ? 'ok' : 'warn'}`}>
          <strong>
            {status.title} · {status.advice}
          </strong>
          <p>{status.lastWeighing}</p>
          {status.crossed ? <p>{status.crossed}</p> : null}
        </div>
      ) : (
        <p className="pd-muted">
          {t('Registre o peso do filhote (entre {a} e {b} semanas de vida) para ver onde ele está na curva.', { a: curve.startWeek, b: curve.endWeek })}
        </p>
      )}
      <GrowthChart curve={curve} points={inside} />
      {hidden ? <p className="pd-muted pd-growth-hidden">{hidden}</p> : null}
    </>
  );
}

export function GrowthCard({ patient, weights }: PatientCardProps) {
  const engine = useEngine();
  const [stored, setStored] = useState(() => readLocal(curveChoiceKey(patient.id)));
  const note = <span className="pd-card-note">{t('Peso × idade')}</span>;

  if (!patient.sex || !patient.birth_date) {
    return (
      <Card title="Curva de crescimento" actions={note}>
        <p className="pd-muted">{t('Para ver a curva, informe o sexo e a data de nascimento no cadastro do paciente.')}</p>
      </Card>
    );
  }
  const birthDate = patient.birth_date;
  const isDog = patient.species === 'cao';
  const answer = engine.calculate((): GrowthView => {
    const classes = isDog ? adultWeightClasses() : [];
    const choice = isDog
      ? chooseAdultClass({
          stored,
          classIds: classes.map((entry) => entry.id),
          expectedAdultKg: patient.ideal_weight_kg ?? null,
          breedSize: patient.breed_size ?? null,
          classOf: (kg) => adultClassOf({ expectedAdultKg: kg }),
        })
      : { classId: null, fromBreedSize: false };
    const curve = curveFor({ species: patient.species, sex: patient.sex ?? undefined, adultClass: choice.classId });
    const placement = curve ? placeWeights({ patientId: patient.id, curve: curve.key, points: growthPoints(weights, birthDate) }) : null;
    return { classes, choice, curve, placement };
  });

  const choose = (id: number | null) => {
    const value = id === null ? '' : String(id);
    writeLocal(curveChoiceKey(patient.id), value);
    setStored(value);
  };

  let body;
  if (engine.loadError) body = <Alert tone="warn">{engine.loadError}</Alert>;
  else if (!answer) body = <Loading />;
  else if (answer.error !== null) body = <Alert tone="warn">{answer.error}</Alert>;
  else {
    const view = answer.result;
    body = (
      <>
        {isDog ? <ClassPicker classes={view.classes} value={view.choice.classId} onChange={choose} /> : null}
        {view.choice.fromBreedSize ? (
          <p className="pd-muted">{t('Escolhido pelo porte do cadastro, porque o peso adulto não foi informado. Troque se precisar.')}</p>
        ) : null}
        {view.curve && view.placement ? (
          <>
            <GrowthResult curve={view.curve} placement={view.placement} />
            <CurveCredit species={patient.species} />
          </>
        ) : (
          <p className="pd-muted">{t('Escolha o peso adulto previsto para ver a curva do porte (as curvas vão até 40 kg).')}</p>
        )}
      </>
    );
  }
  return (
    <Card title="Curva de crescimento" actions={note} className="pd-growth-card">
      {body}
    </Card>
  );
}
