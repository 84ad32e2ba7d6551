// The clinic page: the clinic's data and printouts, the people, and the clinic's texts, in the
// page's order. Sections of parts not in this version show their title and a short note.
import { markForTranslation as m, translate as t } from '../../i18n';
import { ClinicDataSection } from '../components/ClinicDataSection';
import { TemplateSection } from '../../documents/components/TemplateSection';
import { useSession } from '../../session/SessionProvider';
import { Card } from '../../ui/Card';
import { PageHeader } from '../../ui/PageHeader';
import '../../documents/documents.css';

function LaterSection({ title }: { title: string }) {
  return (
    <Card title={title} className="pd-card-later">
      <p className="pd-muted">{t('Esta tela ainda não está disponível nesta versão do Pradelo.')}</p>
    </Card>
  );
}

const before = [m('Logo nas impressões'), m('Seus dados'), m('Assinatura nas impressões'), m('Equipe'), m('Modelos de cardápio')];

export default function ClinicScreen() {
  const { clinic } = useSession();
  if (!clinic) return null;
  return (
    <div className="pd-clinic-page">
      <PageHeader title="Clínica e equipe" />
      <ClinicDataSection clinicId={clinic.clinicId} />
      {before.map((title) => <LaterSection key={title} title={title} />)}
      <TemplateSection clinicId={clinic.clinicId} kind="orientacao" />
      <TemplateSection clinicId={clinic.clinicId} kind="anamnese" />
      <TemplateSection clinicId={clinic.clinicId} kind="documento" />
      <LaterSection title={m('Convites')} />
    </div>
  );
}
