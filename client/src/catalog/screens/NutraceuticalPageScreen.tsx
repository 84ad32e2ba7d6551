import { useEffect, useState } from 'react';
import type { ScreenProps } from '../../routing/routes';
import { errorText } from '../../errors/errorText';
import { language, translate as t } from '../../i18n';
import { openExternal } from '../../platform/external';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { useAnswer, useRows } from '../../ui/hooks/useRows';
import { normalizeNotes, pathologyDisplayName, safeLessonUrl } from '../catalog';
import { amContentReviewer, copyToClinic, loadNutraceutical, loadPathologies, loadUsage, updateNutraceutical } from '../catalogData';
import { mayChangeNutraceutical } from '../catalogModel';
import { useDoseText } from '../components/doseText';
import { speciesText } from '../components/labels';
import { PatientPicker } from '../components/PatientPicker';
import { startPrescription } from '../prescriptionHandoff';
import '../catalog.css';

export default function NutraceuticalPageScreen({ params }: ScreenProps) {
  const id = params.id ?? '';
  const { clinic, foodEditor } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const doseText = useDoseText();
  const page = useAnswer(clinicId ? () => loadNutraceutical(clinicId, id) : null, [clinicId, id]);
  const pathologies = useRows(clinicId ? () => loadPathologies(clinicId, { includeArchived: true }) : null, [clinicId]);
  const [uses, setUses] = useState(0);
  const [reviewer, setReviewer] = useState(false);
  const [picking, setPicking] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    void loadUsage().then((rows) => setUses(rows.find((row) => row.nutraceutical_id === id)?.n ?? 0));
    void amContentReviewer().then(setReviewer);
  }, [id]);

  if (page.loading && !page.data) return <Loading />;
  if (page.error) return <Alert tone="error">{errorText(page.error)}</Alert>;
  const record = page.data?.record ?? null;
  if (!record || !clinicId) {
    return (
      <div className="pd-catalog">
        <PageHeader title="Nutracêuticos" back={{ to: '/nutraceuticos', label: 'Nutracêuticos' }} />
        <Alert tone="warn">{t('Nutracêutico não encontrado nesta clínica.')}</Alert>
      </div>
    );
  }
  const spanish = language() === 'es';
  const name = spanish && record.name_es?.trim() ? record.name_es : record.name;
  const notes = spanish && record.notes_es?.trim() ? record.notes_es : record.notes;
  const tutorText = spanish && record.tutor_text_es?.trim() ? record.tutor_text_es : record.tutor_text;
  const lesson = safeLessonUrl(record.lesson_url);
  const mayEdit = mayChangeNutraceutical({ clinic, foodEditor, contentReviewer: reviewer }, record);
  const linked = (pathologies.data ?? [])
    .filter((row) => page.data!.pathologyIds.includes(row.id))
    .map((row) => pathologyDisplayName(row.name))
    .sort(new Intl.Collator('pt-BR').compare);

  const run = async (action: () => Promise<void>) => {
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(errorText(failure));
    }
  };
  const copy = () =>
    run(async () => {
      const copyId = await copyToClinic(clinicId, record, page.data!.pathologyIds);
      navigate(`/nutraceuticos/${copyId}/editar`);
    });

  return (
    <div className="pd-catalog">
      <PageHeader
        title={name}
        back={{ to: '/nutraceuticos', label: 'Nutracêuticos' }}
        subtitle={
          <>
            {speciesText(record.species)} · {record.clinic_id ? t('Cadastro da clínica') : t('Catálogo Pradelo')}
            {record.clinic_id ? <Badge tone="info">{t('Da clínica')}</Badge> : null}
            {!record.active ? <Badge tone="warn">{t('Arquivado')}</Badge> : null}
          </>
        }
        actions={
          record.clinic_id ? (
            mayEdit ? (
              <>
                <Button onClick={() => void run(async () => { await updateNutraceutical(record.clinic_id, record.id, { active: !record.active }); page.reload(); })}>
                  {record.active ? t('Arquivar') : t('Reativar')}
                </Button>
                <a className="pd-button pd-button-primary" href={`#/nutraceuticos/${record.id}/editar`}>
                  {t('Editar')}
                </a>
              </>
            ) : null
          ) : (
            <>
              <Button variant="primary" onClick={() => void copy()}>
                {t('Copiar para a clínica')}
              </Button>
              {foodEditor ? (
                <a className="pd-button" href={`#/nutraceuticos/${record.id}/editar`}>
                  {t('Editar no catálogo')}
                </a>
              ) : null}
            </>
          )
        }
      />
      {error ? <Alert tone="error">{error}</Alert> : null}
      <Card title="Dose">
        <dl className="pd-catalog-facts">
          <dt>{t('Dose por kg')}</dt>
          <dd>{doseText(record.dose_min_per_kg, record.dose_max_per_kg, record.unit)}</dd>
          <dt>{t('Unidade')}</dt>
          <dd>{record.unit}</dd>
        </dl>
        <p className="pd-muted">{t('Na prescrição, a dose é calculada pelo peso do paciente: dose por kg × peso.')}</p>
        {record.clinic_id === null ? <p className="pd-muted">{t('Para usar outra dose na sua clínica, copie este nutracêutico e ajuste a cópia. O catálogo original não muda.')}</p> : null}
        {record.active ? <Button onClick={() => setPicking(true)}>{t('Prescrever para…')}</Button> : null}
      </Card>
      <Card title="Observações">
        <p className="pd-catalog-notes">{normalizeNotes(notes)}</p>
        {record.source ? <p className="pd-catalog-source">{t('Fonte: {s}', { s: record.source })}</p> : null}
      </Card>
      {tutorText || lesson || uses > 0 || mayEdit ? (
        <Card title="Para o tutor e para estudar">
          {tutorText ? (
            <p>
              {t('Para que serve, na língua do tutor:')} {tutorText}
            </p>
          ) : mayEdit ? (
            <p className="pd-muted">{t('Ainda sem o texto para o tutor. Em "Editar", escreva uma frase simples (ex.: "ajuda a proteger as articulações").')}</p>
          ) : null}
          {lesson ? <Button onClick={() => void run(() => openExternal(lesson))}>{t('Ver a aula do Prof. Velmo')}</Button> : null}
          {uses > 0 ? <p>{t('Prescrito {n} vezes no Pradelo nos últimos 12 meses.', { n: uses })}</p> : null}
        </Card>
      ) : null}
      <Card title="Indicado em">
        {linked.length ? (
          <ul className="pd-catalog-pills">
            {linked.map((pathology) => (
              <li key={pathology} className="pd-catalog-pill">
                {pathology}
              </li>
            ))}
          </ul>
        ) : (
          <p className="pd-muted">{t('Nenhuma patologia ligada a este nutracêutico.')}</p>
        )}
        {mayEdit ? (
          <a className="pd-button" href={`#/nutraceuticos/${record.id}/editar`}>
            {t('Marcar patologias')}
          </a>
        ) : null}
      </Card>
      {picking ? (
        <PatientPicker
          title={t('Prescrever {n} para qual paciente?', { n: name })}
          species={record.species}
          onPick={(patient) => void run(() => startPrescription(clinicId, patient.id, [record.id]))}
          onCancel={() => setPicking(false)}
        />
      ) : null}
    </div>
  );
}
