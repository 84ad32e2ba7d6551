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
