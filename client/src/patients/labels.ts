// Display labels of the patient codes and the specialty catalog.
import { markForTranslation as m } from '../i18n';

export const speciesLabels = { cao: m('Cão'), gato: m('Gato') } as const;
export const sexLabels = { femea: m('Fêmea'), macho: m('Macho') } as const;
export const conditionLabels = {
  castrado: m('Castrado(a)'),
  obeso: m('Obeso(a)'),
  gestante: m('Gestante'),
  lactante: m('Lactante'),
  exotico: m('Exótico'),
} as const;
export const sizeLabels = { pequena: m('Pequeno'), media: m('Médio'), grande: m('Grande'), gigante: m('Gigante') } as const;

/** The form offers the conditions in this order. */
export const conditionOrder = ['gestante', 'lactante', 'obeso', 'castrado', 'exotico'] as const;

export function labelOf<Table extends Record<string, string>>(table: Table, code: string | null | undefined): string | null {
  return code && Object.prototype.hasOwnProperty.call(table, code) ? table[code as keyof Table]! : null;
}

export interface Specialty {
  code: string;
  label: string;
  /** Pathology groups (the engine's `group`) the specialty covers. */
  groups: readonly string[];
}

/** In catalog order: the panel shows a user's own specialties in this order. */
export const specialties: readonly Specialty[] = [
  { code: 'renal', label: m('Renal'), groups: ['Doença renal (DRC)'] },
  { code: 'urinario', label: m('Trato urinário'), groups: ['Urolitíase'] },
  { code: 'dermato', label: m('Dermatologia'), groups: ['Dermatologia'] },
  { code: 'endocrino', label: m('Endocrinologia'), groups: ['Endocrinopatias'] },
  { code: 'gastro', label: m('Gastroenterologia'), groups: ['Trato digestório', 'Pâncreas'] },
  { code: 'figado', label: m('Fígado'), groups: ['Fígado'] },
  { code: 'cardio', label: m('Cardiologia'), groups: ['Cardiopatias'] },
  { code: 'onco', label: m('Oncologia'), groups: ['Oncologia'] },
  { code: 'neuro', label: m('Neurologia'), groups: ['Neurologia'] },
  { code: 'obesidade', label: m('Obesidade'), groups: ['Endocrinopatias'] },
  { code: 'felinos', label: m('Felinos'), groups: [] },
  { code: 'filhotes', label: m('Filhotes e reprodução'), groups: [] },
  { code: 'idosos', label: m('Idosos'), groups: ['Neurologia'] },
  { code: 'esporte', label: m('Cães de esporte e trabalho'), groups: [] },
  { code: 'intensivo', label: m('Internação e paciente crítico'), groups: [] },
];

/** The user's own specialties in catalog order; unknown codes are skipped. */
export function ownSpecialties(codes: unknown): Specialty[] {
  const own = new Set(Array.isArray(codes) ? codes.filter((code): code is string => typeof code === 'string') : []);
  return specialties.filter((specialty) => own.has(specialty.code));
}
