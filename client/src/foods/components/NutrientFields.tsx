// The editor's nutrient sections: one collapsible section per catalog group, each field with its
// unit and the hint of what it stores per 100 g.
import type { ReactNode } from 'react';
import type { Basis, InputUnit, NutrientCatalog, NutrientDefinition } from '../../engine/catalog';
import { translate as t } from '../../i18n';
import { formatNumber } from '../../ui/format';
import { omegaBlocks, type EditorSection, type Fields } from '../foodEditor';
import { convertFields } from '../foodValuesForm';

export interface NutrientFieldsProps {
  catalog: NutrientCatalog;
  sections: EditorSection[];
  fields: Fields;
  units: Record<string, InputUnit[]>;
  basis: Basis;
  portion: number | null;
  errors: Record<string, string>;
  onText(code: string, text: string): void;
  onUnit(code: string, unit: InputUnit): void;
  /** The carbohydrate field's hint (difference, follow mode), given by the editor. */
  carbohydrateHint: ReactNode;
}

const generalNames: Record<string, string> = {
  gordura_total: 'Extrato etéreo (gordura total)',
  fibra_total: 'Matéria fibrosa (fibra total)',
};

function per100Text(value: number): string {
  return formatNumber(value, Math.abs(value) < 10 ? 4 : 2);
}

/** What the typed value stores, when its unit or basis is not the stored one; or its warning. */
export function fieldHint(code: string, definition: NutrientDefinition, text: string, unit: InputUnit, basis: Basis, portion: number | null): string | null {
  if (text.trim() === '') return null;
  const { values, errors } = convertFields({ [code]: { text, unit } }, basis, portion);
  if (errors[code]?.startsWith('Passa de 100 g')) return t('Passa de 100 g em 100 g: confira se o rótulo traz em % (escolha "%").');
  const stored = values[code];
  if (stored === undefined) return null;
  const amount = Number(stored);
  const u = definition.unit;
  if (unit === '%') return t('= {v} {u} por 100 g (% do produto, vale para qualquer base)', { v: per100Text(amount), u });
  if (basis === 'porcao') return t('= {v} {u} por 100 g · {k} {u} por kg', { v: per100Text(amount), u, k: per100Text(amount * 10) });
  if (unit !== u || basis !== '100g') return t('= {v} {u} por 100 g', { v: per100Text(amount), u });
  return null;
}

export function NutrientFields(props: NutrientFieldsProps) {
  const { catalog, sections, fields } = props;
  const byCode = new Map(catalog.nutrients.map((n) => [n.code, n]));

  const field = (code: string, group: string) => {
    const definition = byCode.get(code);
    if (!definition) return null;
    const typed = fields[code] ?? { text: '', unit: props.units[code]?.[0] ?? definition.unit };
    const label = group === 'geral' && generalNames[code] ? t(generalNames[code]) : t(definition.name);
    const units = props.units[code] ?? [definition.unit];
    const inputId = `pd-nutriente-${code}`;
    const error = props.errors[code];
    const hint = code === 'carboidrato' ? props.carbohydrateHint : fieldHint(code, definition, typed.text, typed.unit, props.basis, props.portion);
    return (
      <div key={code} className="pd-field pd-nutrient-field">
        <label htmlFor={inputId}>{label}</label>
        <div className="pd-nutrient-input">
          <input
            id={inputId}
            inputMode="decimal"
            placeholder={t('sem dado')}
            value={typed.text}
            aria-invalid={error ? true : undefined}
            aria-describedby={error || hint ? `${inputId}-nota` : undefined}
            onChange={(event) => props.onText(code, event.target.value)}
          />
          {units.length > 1 ? (
            <select aria-label={t('Unidade de {n}', { n: label })} value={typed.unit} onChange={(event) => props.onUnit(code, event.target.value as InputUnit)}>
              {units.map((unit) => (
                <option key={unit} value={unit}>
                  {unit}
                </option>
              ))}
            </select>
          ) : (
            <span className="pd-nutrient-unit">{units[0]}</span>
          )}
        </div>
        {error ? (
          <p id={`${inputId}-nota`} className="pd-field-error">
            {error}
          </p>
        ) : hint ? (
          <p id={`${inputId}-nota`} className="pd-field-hint">
            {hint}
          </p>
        ) : null}
      </div>
    );
  };

  return (
    <>
      {sections.map((section, position) => {
        const filled = section.codes.filter((code) => (fields[code]?.text ?? '').trim() !== '').length;
        return (
          <details key={section.group} className="pd-nutrient-section" open={position === 0}>
            <summary>
              {t(section.title)} <span className="pd-nutrient-count">{t('{n} de {total} preenchidos', { n: filled, total: section.codes.length })}</span>
            </summary>
            {section.group === 'omegas' ? (
              omegaBlocks.map((block) => (
                <fieldset key={block.title} className="pd-nutrient-grid">
                  <legend>{t(block.title)}</legend>
                  {block.codes.filter((code) => section.codes.includes(code)).map((code) => field(code, section.group))}
                </fieldset>
              ))
            ) : null}
            <div className="pd-nutrient-grid">
              {section.codes
                .filter((code) => section.group !== 'omegas' || !omegaBlocks.some((block) => block.codes.includes(code)))
                .map((code) => field(code, section.group))}
            </div>
          </details>
        );
      })}
    </>
  );
}
