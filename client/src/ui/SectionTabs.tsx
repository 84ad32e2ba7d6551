import { markForTranslation, translate } from '../i18n';
import { useRoute } from '../routing/router';
import './ui.css';

interface Tab {
  path: string;
  label: string;
}

interface TabGroup {
  label: string;
  tabs: readonly Tab[];
}

export const sectionGroups = {
  pacientes: {
    label: markForTranslation('Pacientes e tutores'),
    tabs: [
      { path: '/pacientes', label: markForTranslation('Pacientes') },
      { path: '/tutores', label: markForTranslation('Tutores') },
    ],
  },
  agenda: {
    label: markForTranslation('Agenda e retornos'),
    tabs: [
      { path: '/agenda', label: markForTranslation('Calendário') },
      { path: '/retornos', label: markForTranslation('Retornos') },
    ],
  },
} as const satisfies Record<string, TabGroup>;

export type SectionGroup = keyof typeof sectionGroups;

export function isTabActive(route: string, path: string): boolean {
  return route === path || route.startsWith(`${path}/`);
}

export function SectionTabs({ group }: { group: SectionGroup }) {
  const route = useRoute();
  const { label, tabs } = sectionGroups[group];
  return (
    <nav className="pd-tabs no-print" aria-label={translate(label)}>
      {tabs.map((tab) => (
        <a key={tab.path} href={`#${tab.path}`} aria-current={isTabActive(route, tab.path) ? 'page' : undefined}>
          {translate(tab.label)}
        </a>
      ))}
    </nav>
  );
}
