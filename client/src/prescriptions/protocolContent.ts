// A built-in protocol's formulas, worked out by the engine for the dose weight, as content the
// editor appends: the formulas with their titles, the items as named free items in them.
import type { Protocol, ProtocolPrescription } from '../engine/protocols';
import type { TemplateContent } from './prescriptionModel';

export function protocolContent(protocol: Pick<Protocol, 'name' | 'formulas'>, computed: ProtocolPrescription): TemplateContent {
  return {
    formulas: computed.formulas.map((formula, index) => {
      const title = protocol.formulas[index]?.title?.trim();
      return {
        route: formula.route === 'topico' ? 'topico' : 'oral',
        vehicle: formula.vehicle,
        qsp: formula.qsp,
        dosage: formula.dosage,
        ...(title ? { title: title.slice(0, 80) } : {}),
      };
    }),
    items: computed.items.map((item) => ({
      nutraceutical_id: null,
      name: item.name,
      quantity: item.quantity,
      unit: item.quantity === null ? '' : item.unit,
      administration: null,
      formula: item.formula,
      free_text: false,
    })),
    instructions: `Protocolo: ${protocol.name}.`,
  };
}

/** The protocols grouped for the select, groups in their first order. */
export function protocolGroups<Row extends Pick<Protocol, 'group'>>(rows: readonly Row[]): { group: string; rows: Row[] }[] {
  const groups: { group: string; rows: Row[] }[] = [];
  for (const row of rows) {
    const entry = groups.find((one) => one.group === row.group);
    if (entry) entry.rows.push(row);
    else groups.push({ group: row.group, rows: [row] });
  }
  return groups;
}

export interface ProtocolPrescriptionDraft {
  row: {
    single_formula: true;
    formulas: { route: 'oral' | 'topico'; vehicle: string; qsp: string; dosage: string; title?: string }[];
    formula_route: 'oral' | 'topico';
    formula_vehicle: string | null;
    formula_qsp: string | null;
    formula_dosage: string | null;
    instructions: string;
    weight_basis: 'atual' | 'ideal';
    dose_weight_kg: number | null;
  };
  items: { nutraceutical_id: ''; name: string; quantity: string; unit: string; administration: ''; formula: 1; recipe: 1; free_text: false }[];
}

/**
 * One prescription per protocol formula, as the menu's protocol panel creates them: the formula
 * alone (single form kept in step), the protocol's instructions line, the dose weight unless the
 * formula's doses are fixed, and its items without unit when they have no quantity.
 */
export function protocolPrescriptions(
  protocol: Pick<Protocol, 'name' | 'formulas'>,
  computed: ProtocolPrescription,
  weightKg: number | null,
  basis: 'atual' | 'ideal',
): ProtocolPrescriptionDraft[] {
  return computed.formulas.map((formula, index) => {
    const source = protocol.formulas[index];
    const title = source?.title?.trim() ?? '';
    const route = formula.route === 'topico' ? 'topico' : 'oral';
    return {
      row: {
        single_formula: true,
        formulas: [{ route, vehicle: formula.vehicle, qsp: formula.qsp, dosage: formula.dosage, ...(title ? { title: title.slice(0, 80) } : {}) }],
        formula_route: route,
        formula_vehicle: formula.vehicle.trim() || null,
        formula_qsp: formula.qsp.trim() || null,
        formula_dosage: formula.dosage.trim() || null,
        instructions: `Protocolo: ${protocol.name}${title ? ` (${title})` : ''}. Doses calculadas pela aula do Prof. Velmo.`,
        weight_basis: basis,
        dose_weight_kg: source?.fixed ? null : weightKg,
      },
      items: computed.items
        .filter((item) => item.formula === index + 1)
        .map((item) => ({
          nutraceutical_id: '' as const,
          name: item.name,
          quantity: item.quantity === null ? '' : String(item.quantity),
          unit: item.quantity === null ? '' : item.unit,
          administration: '' as const,
          formula: 1 as const,
          recipe: 1 as const,
          free_text: false as const,
        })),
    };
  });
}
