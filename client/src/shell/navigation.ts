// The side menu's entries for who is signed in and what the clinic has switched on.
import { markForTranslation as m } from '../i18n';

export interface MenuEntry {
  label: string;
  path: string;
  /** Other route prefixes under which the entry is shown as current. */
  alsoActive?: readonly string[];
  feature?: string;
  badge?: 'followups';
}

export interface MenuSection {
  key: string;
  /** Shown above the entries; a section without a heading is set off by a divider. */
  heading?: string;
  entries: MenuEntry[];
}

export interface MenuContext {
  clinicSelected: boolean;
  platformAdmin: boolean;
  reviewer: boolean;
  features: readonly string[];
}

const clinicSections: readonly MenuSection[] = [
  {
    key: 'atendimento',
    heading: m('Atendimento'),
    entries: [
      { label: m('Pacientes'), path: '/pacientes', alsoActive: ['/tutores'] },
      { label: m('App do tutor'), path: '/app-tutor', feature: 'plano_tutor' },
      { label: m('Agenda'), path: '/agenda', alsoActive: ['/retornos'], badge: 'followups' },
    ],
  },
  {
    key: 'consulta',
    heading: m('Consulta'),
    entries: [
      { label: m('Alimentos'), path: '/alimentos' },
      { label: m('Nutracêuticos'), path: '/nutraceuticos' },
      { label: m('Medicamentos'), path: '/medicamentos' },
      { label: m('Diretrizes'), path: '/diretrizes' },
    ],
  },
  { key: 'clinica', entries: [{ label: m('Clínica'), path: '/clinica' }] },
];

export function menuSections(context: MenuContext): MenuSection[] {
  const sections: MenuSection[] = [];
  if (context.clinicSelected) {
    for (const section of clinicSections) {
      const entries = section.entries.filter((entry) => !entry.feature || context.features.includes(entry.feature));
      if (entries.length > 0) sections.push({ ...section, entries });
    }
  }
  if (context.platformAdmin) {
    sections.push({ key: 'pradelo', heading: m('Pradelo'), entries: [{ label: m('Painel'), path: '/painel' }] });
  }
  if (context.reviewer && context.clinicSelected) {
    sections.push({ key: 'validacao', heading: m('Validação'), entries: [{ label: m('Para aprovar'), path: '/aprovar' }] });
  }
  return sections;
}

function under(path: string, prefix: string): boolean {
  return path === prefix || path.startsWith(`${prefix}/`);
}

export function isActive(entry: MenuEntry, path: string): boolean {
  return [entry.path, ...(entry.alsoActive ?? [])].some((prefix) => under(path, prefix));
}
