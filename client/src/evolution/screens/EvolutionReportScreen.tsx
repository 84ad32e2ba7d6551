// The evolution report for the tutor: weight, body assessment and exams on one printable sheet.
import { useMemo, useState } from 'react';
import { timeToIdealWeight, weightChange } from '../../engine/energy';
import { breedDisplayName, markForTranslation as m, translate as t } from '../../i18n';
import { labelOf, sexLabels, speciesLabels } from '../../patients/labels';
import { patientSnapshot } from '../../records/patientSnapshot';
import { PatientBox, PrintHead, PrintSheet, SignatureFooter } from '../../records/print/PrintSheetParts';
import type { PrintParts } from '../../records/print/printData';
import { usePrintFileName, usePrintSession } from '../../records/print/printScreen';
import type { ScreenProps } from '../../routing/routes';
import { Loading } from '../../ui/Loading';
import { PrintButtons } from '../../ui/PrintButtons';
import { PrintCheck, PrintHeaderCheck, PrintToolbar } from '../../ui/PrintToolbar';
import { PrintToolbarStart } from '../../ui/PrintToolbarStart';
import { ageText, formatDate, formatNumber, todayIso } from '../../ui/format';
import { formatFixed } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { usePrintHeader } from '../../ui/printPrefs';
import { CommentBox, ExamPicker, ExamTableView, WeightChartSvg } from '../components/ReportParts';
import { evolutionReport, type ReportData, type ReportPatient } from '../evolutionData';
import { examAnalytes, examTable, firstAndLast, muscleLabels, signedKg, signedPercent, weeksRange, weightChart } from '../evolutionReport';
import '../evolution.css';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';

type Section = 'peso' | 'avaliacao' | 'exames';

function patientEntries(patient: ReportPatient) {
  const species = labelOf(speciesLabels, patient.species);
  const sex = labelOf(sexLabels, patient.sex);
  const join = (parts: (string | null)[]) => parts.filter(Boolean).join(' / ');
  return [
    { label: m('Paciente'), value: patient.name },
    { label: m('Espécie / raça'), value: join([species ? t(species) : null, breedDisplayName(patient.breeds) || null]) },
    { label: m('Sexo / idade'), value: join([sex ? t(sex) : null, patient.birth_date ? ageText(patient.birth_date) : null]) },
    { label: m('Tutor'), value: patient.tutors?.full_name ?? '' },
    { label: m('Data'), value: formatDate(todayIso()) },
  ];
}

function Report({ data, parts }: { data: ReportData; parts: PrintParts }) {
  const patient = data.patient!;
  const engine = useEngine();
  const [header, setHeader] = usePrintHeader();
  const [shown, setShown] = useState({ peso: true, avaliacao: true, exames: true, tempo: false });
  const analytes = useMemo(() => examAnalytes(data.results), [data.results]);
  const [chosen, setChosen] = useState<ReadonlySet<string>>(() => new Set(analytes.map((entry) => entry.analyte)));
  const [references, setReferences] = useState<Record<string, string>>({});
  const [comments, setComments] = useState<Record<Section, string>>({ peso: '', avaliacao: '', exames: '' });

  const latest = data.weights[0] ?? null;
  const oldest = data.weights[data.weights.length - 1] ?? null;
  const idealKg = patient.ideal_weight_kg ?? null;
  const change =
    latest && oldest && data.weights.length > 1
      ? engine.calculate(() => weightChange({ patientId: patient.id, oldKg: oldest.weight_kg, newKg: latest.weight_kg }), patient.id)?.result
      : null;
  const snapshot = patientSnapshot(patient, data.weights);
  const estimate =
    snapshot && patient.life_stage !== 'filhote' && idealKg !== null
      ? engine.calculate(
          () => timeToIdealWeight({ patient: snapshot, weights: data.weights.map((weight) => ({ date: weight.measured_on, kg: weight.weight_kg })) }),
          patient.id,
        )?.result
      : null;
  const chart = weightChart(data.weights, idealKg);
  const assessments = firstAndLast(data.assessments);
  const table = examTable(data.results, chosen);
  const fileName = `${t('Relatório de evolução')} - ${patient.name}`;
  usePrintFileName(fileName);
  const toggle = (key: keyof typeof shown) => (on: boolean) => setShown((current) => ({ ...current, [key]: on }));
  const comment = (section: Section) => (
    <CommentBox section={section === 'peso' ? 'Peso' : section === 'avaliacao' ? 'Avaliação corporal' : 'Exames'} value={comments[section]} onChange={(text) => setComments((current) => ({ ...current, [section]: text }))} />
  );

  return (
    <div className="pd-report-page">
      <PrintToolbar>
        <PrintToolbarStart backTo={`/pacientes/${patient.id}`} backLabel="Voltar ao paciente" />
        <PrintHeaderCheck checked={header} onChange={setHeader} />
        <PrintCheck label="Peso" checked={shown.peso} onChange={toggle('peso')} />
        <PrintCheck label="Avaliação corporal" checked={shown.avaliacao} onChange={toggle('avaliacao')} />
        <PrintCheck label="Exames" checked={shown.exames} onChange={toggle('exames')} />
        {estimate ? (
          <span title={t('Estimativa pelo ritmo de perda de peso recomendado (a validar pelo Prof. Velmo).')}>
            <PrintCheck label="Tempo estimado até o peso ideal" checked={shown.tempo} onChange={toggle('tempo')} />
          </span>
        ) : null}
        <PrintButtons fileName={fileName} />
      </PrintToolbar>
      {shown.exames && analytes.length > 0 ? (
        <ExamPicker
          analytes={analytes}
          chosen={chosen}
          onToggle={(analyte, on) =>
            setChosen((current) => {
              const next = new Set(current);
              if (on) next.add(analyte);
              else next.delete(analyte);
              return next;
            })
          }
        />
      ) : null}
      <PrintSheet label="Relatório de evolução">
        <PrintHead clinic={parts.clinic} logoUrl={parts.logoUrl} shown={header} />
        <h1>{t('Relatório de evolução')}</h1>
        <PatientBox entries={patientEntries(patient)} />

        {shown.peso ? (
          <section className="pd-report-section">
            <h2>{t('Peso')}</h2>
            {latest ? (
              <>
                <dl className="pd-report-figures">
                  <div>
                    <dt>{t('Peso atual')}</dt>
                    <dd>
                      {formatFixed(latest.weight_kg, 2)} kg <span className="pd-report-aside">({formatDate(latest.measured_on)})</span>
                    </dd>
                  </div>
                  {change && oldest ? (
                    <div>
                      <dt>{t('Desde {d}', { d: formatDate(oldest.measured_on) })}</dt>
                      <dd>
                        {signedKg(change.kg)} kg <span className="pd-report-aside">({t('{p}% do peso', { p: signedPercent(change.pct) })})</span>
                      </dd>
                    </div>
                  ) : null}
                  <div>
                    <dt>{t('Peso ideal (meta)')}</dt>
                    <dd>{idealKg !== null ? `${formatNumber(idealKg, 2)} kg` : '—'}</dd>
                  </div>
                  {shown.tempo && estimate ? (
                    <div>
                      <dt>{t('Tempo estimado até a meta')}</dt>
                      <dd>
                        {weeksRange(estimate.weeksFast, estimate.weeksSlow)}{' '}
                        <span className="pd-report-aside">({t('estimativa, se a perda seguir no ritmo recomendado')})</span>
                      </dd>
                    </div>
                  ) : null}
                </dl>
                {chart ? <WeightChartSvg chart={chart} idealKg={idealKg} /> : null}
              </>
            ) : (
              <p>{t('Nenhum peso registrado.')}</p>
            )}
            {comment('peso')}
          </section>
        ) : null}

        {shown.avaliacao ? (
          <section className="pd-report-section">
            <h2>{t('Avaliação corporal')}</h2>
            {assessments.length > 0 ? (
              <table>
                <thead>
                  <tr>
                    {assessments.length > 1 ? <td /> : null}
                    <th scope="col">{t('Data')}</th>
                    <th scope="col">{t('Peso')}</th>
                    <th scope="col">{t('Escore corporal (ECC)')}</th>
                    <th scope="col">{t('Massa muscular')}</th>
                    <th scope="col">{t('Gordura corporal')}</th>
                  </tr>
                </thead>
                <tbody>
                  {assessments.map(({ label, row }) => (
                    <tr key={label ?? 'single'}>
                      {label ? <th scope="row">{label}</th> : null}
                      <td>{formatDate(row.assessed_on)}</td>
                      <td>{row.weight_kg !== null ? `${formatFixed(row.weight_kg, 2)} kg` : '—'}</td>
                      <td>{row.body_score !== null ? t('{n} de 9', { n: row.body_score }) : '—'}</td>
                      <td>{row.muscle_mass ? t(muscleLabels[row.muscle_mass] ?? row.muscle_mass) : '—'}</td>
                      <td>{row.body_fat_pct !== null ? `${formatNumber(row.body_fat_pct, 1)}%` : '—'}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            ) : (
              <p>{t('Nenhuma avaliação corporal registrada.')}</p>
            )}
            <p className="pd-report-legend">{t('Escore corporal: 4 a 5 de 9 é o ideal; acima de 5, sobrepeso; abaixo de 4, magreza.')}</p>
            {comment('avaliacao')}
          </section>
        ) : null}

        {shown.exames ? (
          <section className="pd-report-section">
            <h2>{t('Exames')}</h2>
            {table.rows.length > 0 ? (
              <>
                <ExamTableView table={table} references={references} onReference={(analyte, text) => setReferences((current) => ({ ...current, [analyte]: text }))} />
                <p className="pd-report-legend">{t('↑ subiu e ↓ desceu em relação ao exame anterior. Quem interpreta os exames é o veterinário.')}</p>
              </>
            ) : (
              <p>{t('Nenhum exame escolhido.')}</p>
            )}
            {comment('exames')}
          </section>
        ) : null}

        <SignatureFooter signer={parts.signer} />
      </PrintSheet>
    </div>
  );
}

export default function EvolutionReportScreen({ params }: ScreenProps) {
  const { clinicId, print } = usePrintSession();
  const patientId = params.id ?? '';
  const report = useAnswer(clinicId ? () => evolutionReport(clinicId, patientId) : null, [clinicId, patientId]);

  if (report.error) return <RecordLoadProblem pageClass="pd-report-page" message={report.error} patientId={patientId} />;
  if (!report.data || print.waiting) return <Loading />;
  if (!report.data.patient) return <RecordLoadProblem pageClass="pd-report-page" message={t('Paciente não encontrado nesta clínica.')} patientId={patientId} />;
  // The clinic head is decoration: without it the report still prints.
  return <Report data={report.data} parts={print.parts} />;
}
