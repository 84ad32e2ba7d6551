// The editor's typed nutrient fields turned into what save_food stores: per 100 g in the
// catalog unit, each field with its own unit and the form's basis. An empty field stores
// nothing (no data), "0" stores a zero.
import { convertEntered, isOver100g, type Basis, type InputUnit } from '../engine/catalog';
import { CalculationInputError } from '../engine/errors';
import { parseDecimal } from '../ui/format';
import { translate as t } from '../i18n';

export interface TypedField {
  text: string;
  unit: InputUnit;
}

export interface ConvertedFields {
  /** Nutrient code → decimal text per 100 g, 10 significant digits. */
  values: Record<string, string>;
  /** Nutrient code → the field's message. */
  errors: Record<string, string>;
}

/** A stored amount as decimal text, kept to 10 significant digits. */
export function storedText(amount: number): string {
  return String(Number(amount.toPrecision(10)));
}

export function convertFields(fields: Record<string, TypedField>, basis: Basis, portionGrams: number | null): ConvertedFields {
  const values: Record<string, string> = {};
  const errors: Record<string, string> = {};
  for (const [code, field] of Object.entries(fields)) {
    if (field.text.trim() === '') continue;
    const typed = parseDecimal(field.text);
    if (typed === null) {
      errors[code] = t('Valor inválido.');
      continue;
    }
    try {
      const amount = convertEntered({ code, value: typed, unit: field.unit, basis, portionGrams });
      if (isOver100g({ code, amount })) {
        errors[code] = t('Passa de 100 g em 100 g do produto. Se o rótulo traz este valor em %, escolha "%" ao lado: vale por 100 g, mesmo com a base por dose.');
        continue;
      }
      values[code] = storedText(amount);
    } catch (error) {
      if (!(error instanceof CalculationInputError)) throw error;
      errors[code] = error.message;
    }
  }
  return { values, errors };
}
