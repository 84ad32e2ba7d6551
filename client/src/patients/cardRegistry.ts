// The cards of the patient page, by column and in page order. Cards of other areas register here
// with their component when they land; until then the page shows their title and a short note.
import type { ComponentType } from 'react';
import { GrowthCard } from '../growth/GrowthCard';
import { DocumentsCard } from '../documents/DocumentsCard';
import { markForTranslation as m } from '../i18n';
import { MenusCard } from '../menus/components/MenusCard';
import type { PageWeight, PagePatient } from './patientsData';
import { AssessmentsCard } from '../weights/components/AssessmentsCard';
import { EnergyCard, NeonateCard } from '../weights/components/EnergyCards';
import { WeightCard } from '../weights/components/WeightCard';
import { VaccineCard } from '../followups/components/VaccineCard';
import { PrescriptionsCard } from '../prescriptions/PrescriptionsCard';
import { PlansCard } from '../plans/components/PlansCard';

export interface PatientCardProps {
  patient: PagePatient;
  weights: readonly PageWeight[];
  reload(): void;
}

export interface PatientCardEntry {
  key: string;
  title: string;
  column: 'left' | 'right' | 'tutorApp';
  component?: ComponentType<PatientCardProps>;
  /** Shown only for some patients; always when absent. */
  shows?: (patient: PagePatient) => boolean;
}

const puppiesOnly = (patient: PagePatient) => patient.life_stage === 'filhote';

/** After the photo, data and tutor cards of this area. */
export const patientCards: PatientCardEntry[] = [
  { key: 'energia', title: m('Energia (NEM)'), column: 'left', component: EnergyCard },
  // The card itself asks the engine whether the puppy is a neonate or weaning.
  { key: 'neonato', title: m('Neonato e desmame'), column: 'left', shows: puppiesOnly, component: NeonateCard },
  { key: 'pesos', title: m('Peso'), column: 'left', component: WeightCard },
  { key: 'crescimento', title: m('Curva de crescimento'), column: 'left', shows: puppiesOnly, component: GrowthCard },
  { key: 'vacinas', title: m('Vacinas'), column: 'left', component: VaccineCard },
  { key: 'cardapios', title: m('Cardápios'), column: 'right', component: MenusCard },
  { key: 'prescricoes', title: m('Prescrições'), column: 'right', component: PrescriptionsCard },
  { key: 'planos', title: m('Planos alimentares'), column: 'right', component: PlansCard },
  { key: 'avaliacoes', title: m('Avaliações nutricionais'), column: 'right', component: AssessmentsCard },
  { key: 'anamneses', title: m('Anamneses'), column: 'right' },
  { key: 'exames', title: m('Exames'), column: 'right' },
  { key: 'resultados', title: m('Resultados de exames'), column: 'right' },
  { key: 'pedidos', title: m('Pedidos de exames'), column: 'right' },
  { key: 'documentos', title: m('Documentos'), column: 'right', component: DocumentsCard },
];

/** Lets another area put its card in place of the placeholder. */
export function registerPatientCard(key: string, component: ComponentType<PatientCardProps>): void {
  const entry = patientCards.find((card) => card.key === key);
  if (entry) entry.component = component;
  else patientCards.push({ key, title: key, column: 'tutorApp', component });
}
