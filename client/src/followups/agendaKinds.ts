// The kinds of appointment, in the legend's order, with their labels.
import { markForTranslation as m } from '../i18n';
import type { AppointmentKind } from './followupsData';

export const appointmentKinds: readonly AppointmentKind[] = ['Consulta', 'Retorno', 'Exame', 'Vacina'];
export const kindLabels: Record<AppointmentKind, string> = { Consulta: m('Consulta'), Retorno: m('Retorno'), Exame: m('Exame'), Vacina: m('Vacina') };
