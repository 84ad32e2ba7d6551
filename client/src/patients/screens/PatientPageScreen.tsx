import { useMemo, useState } from 'react';
import { diseaseProfiles, plausibleWeight } from '../../engine';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Card } from '../../ui/Card';
import { Loading } from '../../ui/Loading';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { patientCards, type PatientCardEntry, type PatientCardProps } from '../cardRegistry';
import { PatientDataCard, TutorCard } from '../components/PatientDataCards';
import { PatientHeader } from '../components/PatientHeader';
import { PhotoCard } from '../components/PhotoCard';
import { patientPage, setPatientActive, type PagePatient, type PageWeight } from '../patientsData';
import '../patients.css';

function LaterCard({ entry, props }: { entry: PatientCardEntry; props: PatientCardProps }) {
  if (entry.shows && !entry.shows(props.patient)) return null;
  if (entry.component) {
    const Component = entry.component;
    return <Component {...props} />;
  }
  return (
    <Card title={entry.title} className="pd-card-later">
      <p className="pd-muted">{t('Esta tela ainda não está disponível nesta versão do Pradelo.')}</p>
    </Card>
  );
}

function ImpossibleWeight({ patient, weights }: { patient: PagePatient; weights: readonly PageWeight[] }) {
  const engine = useEngine();
  const latest = weights[0];
  if (!latest) return null;
  const answer = engine.calculate(() => plausibleWeight({ species: patient.species, weightKg: latest.weight_kg }));
  if (!answer?.result) return null;
  return (
    <Alert tone="error">
      {t(
        'O peso atual ({w} kg) não é possível e deixa a energia e a água errados. Provavelmente foi digitado em gramas. Registre o peso correto em kg (ex.: 4,3) e apague o errado na lista de pesos.',
        { w: formatNumber(latest.weight_kg, 3) },
      )}
    </Alert>
  );
}

function PatientPage({ patient, weights, reload }: PatientCardProps) {
  const engine = useEngine();
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const profiles = useMemo(() => engine.calculate(() => diseaseProfiles({ species: patient.species }))?.result ?? [], [engine.ready, patient.species]);

  const toggleActive = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await setPatientActive(patient.clinic_id, patient.id, !patient.active);
      if (patient.active) navigate('/pacientes');
      else reload();
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const props: PatientCardProps = { patient, weights, reload };
  const column = (name: PatientCardEntry['column']) =>
    patientCards.filter((entry) => entry.column === name).map((entry) => <LaterCard key={entry.key} entry={entry} props={props} />);

  return (
    <div className="pd-patient-page">
      <PatientHeader patient={patient} busy={busy} onToggleActive={toggleActive} />
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      <ImpossibleWeight patient={patient} weights={weights} />
      <div className="pd-patient-columns">
        <div>
          <PhotoCard patient={patient} onChanged={reload} />
          <PatientDataCard patient={patient} profiles={profiles} />
          <TutorCard patient={patient} />
          {column('left')}
        </div>
        <div>{column('right')}</div>
      </div>
      <section className="pd-tutor-app-band" aria-label={t('App do tutor')}>
        <h2>{t('App do tutor')}</h2>
        {column('tutorApp')}
      </section>
    </div>
  );
}

function LoadProblem({ message }: { message: string }) {
  return (
    <div className="pd-patient-page">
      <Alert tone="error">{message}</Alert>
      <a href="#/pacientes">{t('Voltar para pacientes')}</a>
    </div>
  );
}

export default function PatientPageScreen({ params }: ScreenProps) {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const patientId = params.id ?? '';
  const page = useAnswer(clinicId ? () => patientPage(clinicId, patientId) : null, [clinicId, patientId]);
  const loaded = page.data;

  if (page.error) return <LoadProblem message={page.error} />;
  if (!loaded) return <Loading />;
  if (!loaded.patient) return <LoadProblem message={t('Paciente não encontrado nesta clínica.')} />;
  if (loaded.patient.id !== patientId) return <LoadProblem message={t('Resposta inconsistente do servidor. Recarregue a página.')} />;
  return <PatientPage patient={loaded.patient} weights={loaded.weights} reload={page.reload} />;
}
