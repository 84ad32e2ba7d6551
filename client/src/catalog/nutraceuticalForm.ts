// The nutraceutical editor's fields as typed, their checks, and the row they save.
import { parseDecimalInput } from './decimal';
import type { CatalogSpecies } from './catalog';
import type { NutraceuticalFields, NutraceuticalRecord } from './catalogData';

export const unitChoices = ['mg', 'mcg', 'g', 'UI', 'ml', '%', 'milhões de UFC', 'gotas', 'cápsula', 'sachê'] as const;

export interface NutraceuticalForm {
  name: string;
  species: CatalogSpecies | '';
  unit: string;
  otherUnit: boolean;
  min: string;
  max: string;
  notes: string;
  tutorText: string;
  lessonUrl: string;
}

export const emptyForm: NutraceuticalForm = { name: '', species: '', unit: '', otherUnit: false, min: '', max: '', notes: '', tutorText: '', lessonUrl: '' };

function doseField(value: number | null): string {
  if (value === null) return '';
  return String(Math.round(value * 10000) / 10000).replace('.', ',');
}

/** The stored Portuguese columns, never their Spanish companions. */
export function formOf(record: NutraceuticalRecord): NutraceuticalForm {
  return {
    name: record.name,
    species: record.species ?? '',
    unit: record.unit,
    otherUnit: !(unitChoices as readonly string[]).includes(record.unit),
    min: doseField(record.dose_min_per_kg),
    max: doseField(record.dose_max_per_kg),
    notes: (record.notes ?? '').replace(/\r\n?/g, '\n').replace(/[ \t]+\n/g, '\n').trim(),
    tutorText: record.tutor_text ?? '',
    lessonUrl: record.lesson_url ?? '',
  };
}

export interface FormErrors {
  name?: string;
  unit?: string;
  min?: string;
  max?: string;
  lessonUrl?: string;
}

export function checkForm(form: NutraceuticalForm): { errors: FormErrors; fields: NutraceuticalFields | null } {
  const errors: FormErrors = {};
  if (!form.name.trim()) errors.name = 'Informe o nome.';
  if (!form.unit.trim()) errors.unit = 'Informe a unidade.';
  const dose = checkDose(form.min, form.max);
  Object.assign(errors, dose.errors);
  const { min, max } = dose;
  const url = form.lessonUrl.trim();
  if (url && !/^https:\/\/\S{4,500}$/.test(url)) errors.lessonUrl = 'Use um link que comece com https://';
  if (Object.keys(errors).length) return { errors, fields: null };
  return {
    errors,
    fields: {
      name: form.name.trim(),
      unit: form.unit.trim(),
      species: form.species || null,
      dose_min_per_kg: min,
      dose_max_per_kg: max,
      notes: form.notes.trim() || null,
      tutor_text: form.tutorText.trim() || null,
      lesson_url: url || null,
    },
  };
}

/** The per-kg doses as typed: empty is none; each a number ≥ 0, the maximum not below the minimum. */
export function checkDose(minText: string, maxText: string): { errors: Pick<FormErrors, 'min' | 'max'>; min: number | null; max: number | null } {
  const errors: Pick<FormErrors, 'min' | 'max'> = {};
  const min = minText.trim() ? parseDecimalInput(minText) : null;
  const max = maxText.trim() ? parseDecimalInput(maxText) : null;
  if (minText.trim() && (min === null || min < 0)) errors.min = 'Use um número igual ou maior que zero.';
  if (maxText.trim() && (max === null || max < 0)) errors.max = 'Use um número igual ou maior que zero.';
  if (!errors.min && !errors.max && min !== null && max !== null && max < min) errors.max = 'A dose máxima não pode ser menor que a mínima.';
  return { errors, min, max };
}

/** A stored dose as the inline editor shows it (up to 4 decimals, decimal comma). */
export const doseInput = doseField;
