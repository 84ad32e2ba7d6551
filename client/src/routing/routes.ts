// Every screen of the clinic area, by route. Screens that are not built yet show a placeholder
// naming the screen, so no route ever ends in a blank page.
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { markForTranslation } from '../i18n';

export interface ScreenProps {
  params: Record<string, string>;
}

/** A screen module: its component is the default export. */
export type ScreenModule = { default: ComponentType<ScreenProps> };

export interface RouteEntry {
  pattern: string;
  /** The screen's name, shown by the placeholder and in error reports. */
  screen: string;
  /** Loads the screen with its route, so the first page stays small; absent while it is not built. */
  load?: () => Promise<ScreenModule>;
  /** Routes of the platform operators' panel. */
  operatorsOnly?: boolean;
}

const m = markForTranslation;

export const clinicRoutes: readonly RouteEntry[] = [
  { pattern: '/pacientes', screen: m('Lista de pacientes'), load: () => import('../patients/screens/PatientListScreen') },
  { pattern: '/pacientes/novo', screen: m('Novo paciente'), load: () => import('../patients/screens/PatientFormScreen') },
  { pattern: '/pacientes/importar', screen: m('Importar pacientes de planilha') },
  { pattern: '/pacientes/:id', screen: m('Ficha do paciente'), load: () => import('../patients/screens/PatientPageScreen') },
  { pattern: '/pacientes/:id/editar', screen: m('Editar paciente'), load: () => import('../patients/screens/PatientFormScreen') },
  { pattern: '/pacientes/:id/cardapios/:menuId', screen: m('Editor de cardápio'), load: () => import('../menus/screens/MenuEditorScreen') },
  { pattern: '/pacientes/:id/cardapios/:menuId/imprimir', screen: m('Impressão do cardápio para o tutor'), load: () => import('../plans/screens/MenuPrintScreen') },
  { pattern: '/pacientes/:id/anamneses/nova', screen: m('Nova anamnese') },
  { pattern: '/pacientes/:id/anamneses/:anamnesisId', screen: m('Anamnese') },
  { pattern: '/pacientes/:id/anamneses/:anamnesisId/imprimir', screen: m('Impressão da anamnese') },
  { pattern: '/pacientes/:id/anamneses/comparar/:antes/:depois', screen: m('Comparação de anamneses') },
  { pattern: '/pacientes/:id/avaliacoes/nova', screen: m('Nova avaliação nutricional'), load: () => import('../weights/screens/AssessmentScreen') },
  { pattern: '/pacientes/:id/avaliacoes/:assessmentId', screen: m('Avaliação nutricional'), load: () => import('../weights/screens/AssessmentScreen') },
  { pattern: '/pacientes/:id/planos/:planId', screen: m('Plano alimentar'), load: () => import('../plans/screens/PlanScreen') },
  { pattern: '/pacientes/:id/planos/:planId/imprimir', screen: m('Impressão do plano alimentar'), load: () => import('../plans/screens/PlanPrintScreen') },
  { pattern: '/pacientes/:id/prescricoes/imprimir-varias', screen: m('Impressão de várias prescrições'), load: () => import('../prescriptions/screens/JointPrintScreen') },
  { pattern: '/pacientes/:id/prescricoes/:rxId', screen: m('Editor de prescrição'), load: () => import('../prescriptions/screens/PrescriptionScreen') },
  { pattern: '/pacientes/:id/prescricoes/:rxId/imprimir', screen: m('Impressão da prescrição'), load: () => import('../prescriptions/screens/PrescriptionPrintScreen') },
  { pattern: '/pacientes/:id/pedidos-exames/:reqId', screen: m('Pedido de exames') },
  { pattern: '/pacientes/:id/pedidos-exames/:reqId/imprimir', screen: m('Impressão do pedido de exames') },
  { pattern: '/pacientes/:id/exames-evolucao/imprimir', screen: m('Impressão da evolução dos exames') },
  { pattern: '/pacientes/:id/documentos/:docId', screen: m('Documento da clínica'), load: () => import('../documents/screens/DocumentScreen') },
  { pattern: '/pacientes/:id/documentos/:docId/imprimir', screen: m('Impressão do documento'), load: () => import('../documents/screens/DocumentPrintScreen') },
  { pattern: '/pacientes/:id/relatorio-evolucao', screen: m('Relatório de evolução'), load: () => import('../evolution/screens/EvolutionReportScreen') },
  { pattern: '/tutores', screen: m('Lista de tutores'), load: () => import('../tutors/screens/TutorListScreen') },
  { pattern: '/tutores/novo', screen: m('Novo tutor'), load: () => import('../tutors/screens/TutorScreen') },
  { pattern: '/tutores/:id', screen: m('Ficha do tutor'), load: () => import('../tutors/screens/TutorScreen') },
  { pattern: '/agenda', screen: m('Calendário'), load: () => import('../followups/screens/AgendaScreen') },
  { pattern: '/retornos', screen: m('Retornos'), load: () => import('../followups/screens/RetornosScreen') },
  { pattern: '/alimentos', screen: m('Lista de alimentos'), load: () => import('../foods/screens/FoodListScreen') },
  { pattern: '/alimentos/novo', screen: m('Novo alimento'), load: () => import('../foods/screens/FoodEditorScreen') },
  { pattern: '/alimentos/importar', screen: m('Importar alimentos de planilha') },
  { pattern: '/alimentos/envios', screen: m('Envios de produtos') },
  { pattern: '/alimentos/envios/:id', screen: m('Envio de produto') },
  { pattern: '/alimentos/:id', screen: m('Ficha do alimento'), load: () => import('../foods/screens/FoodPageScreen') },
  { pattern: '/alimentos/:id/editar', screen: m('Editar alimento'), load: () => import('../foods/screens/FoodEditorScreen') },
  { pattern: '/nutraceuticos', screen: m('Catálogo de nutracêuticos'), load: () => import('../catalog/screens/NutraceuticalsScreen') },
  { pattern: '/nutraceuticos/novo', screen: m('Novo nutracêutico'), load: () => import('../catalog/screens/NutraceuticalEditorScreen') },
  { pattern: '/nutraceuticos/:id', screen: m('Ficha do nutracêutico'), load: () => import('../catalog/screens/NutraceuticalPageScreen') },
  { pattern: '/nutraceuticos/:id/editar', screen: m('Editar nutracêutico'), load: () => import('../catalog/screens/NutraceuticalEditorScreen') },
  { pattern: '/medicamentos', screen: m('Medicamentos'), load: () => import('../catalog/screens/MedicationsScreen') },
  { pattern: '/diretrizes', screen: m('Diretrizes por patologia') },
  { pattern: '/clinica', screen: m('Clínica e equipe'), load: () => import('../clinic/screens/ClinicScreen') },
  { pattern: '/conta', screen: m('Minha conta'), load: () => import('../account/screens/AccountScreen') },
  { pattern: '/aprovar', screen: m('Para aprovar') },
  { pattern: '/app-tutor', screen: m('App do tutor') },
  ...operatorRoutes(),
];

function operatorRoutes(): RouteEntry[] {
  return ['/painel', '/painel/dashboard', '/painel/bonus', '/painel/indicacoes', '/painel/pesquisa', '/painel/:id'].map(
    (pattern) => ({ pattern, screen: m('Painel Pradelo'), operatorsOnly: true }),
  );
}

export const fallbackRoute = '/pacientes';

export interface RouteMatch {
  entry: RouteEntry;
  params: Record<string, string>;
}

function safeDecode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

function matchPattern(pattern: string, path: string): Record<string, string> | null {
  const expected = pattern.split('/');
  const actual = path.replace(/\/+$/, '').split('/');
  if (expected.length !== actual.length) return null;
  const params: Record<string, string> = {};
  for (let index = 0; index < expected.length; index++) {
    const want = expected[index]!;
    const got = actual[index]!;
    if (want.startsWith(':')) {
      if (got === '') return null;
      params[want.slice(1)] = safeDecode(got);
    } else if (want !== got) {
      return null;
    }
  }
  return params;
}

/** The first entry whose pattern fits the path; literal segments win over parameters by table order. */
export function matchRoute(path: string, routes: readonly RouteEntry[] = clinicRoutes): RouteMatch | null {
  for (const entry of routes) {
    const params = matchPattern(entry.pattern, path);
    if (params) return { entry, params };
  }
  return null;
}

// One lazy component per route: making a new one on every render would remount the screen.
const lazyScreens = new WeakMap<RouteEntry, LazyExoticComponent<ComponentType<ScreenProps>>>();

/** The route's screen, loaded on first show; null while the route has no screen yet. */
export function screenFor(entry: RouteEntry): ComponentType<ScreenProps> | null {
  if (!entry.load) return null;
  let screen = lazyScreens.get(entry);
  if (!screen) {
    screen = lazy(entry.load);
    lazyScreens.set(entry, screen);
  }
  return screen;
}
