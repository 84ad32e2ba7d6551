import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../engine';
import { appendFormulas } from '../engine/prescriptions';
import { formulasToPrescription, protocolsWithFormulas } from '../engine/protocols';
import { appendContent, emptyFormula, type Draft } from './prescriptionModel';
import { protocolContent, protocolGroups, protocolPrescriptions } from './protocolContent';

beforeAll(() => loadEngine());

describe('a protocol as appended content', () => {
  it('keeps the formulas with their titles, the items without quantity and unit when there is no weight, and its instructions', () => {
    const protocol = protocolsWithFormulas({ species: 'cao' })[0]!;
    const weighed = protocolContent(protocol, formulasToPrescription({ protocol: protocol.code, patientId: 'p', weightKg: 10 }));
    const unweighed = protocolContent(protocol, formulasToPrescription({ protocol: protocol.code, patientId: 'p' }));
    expect(weighed.formulas.map((formula) => formula.title)).toEqual(protocol.formulas.map((formula) => formula.title));
    expect(weighed.instructions).toBe(`Protocolo: ${protocol.name}.`);
    expect(weighed.items.some((item) => item.quantity !== null && item.unit)).toBe(true);
    expect(unweighed.items.filter((item) => item.quantity !== null || item.unit !== '')).toEqual(
      unweighed.items.filter((item) => item.quantity !== null),
    );

    const draft: Draft = { issuedOn: '2027-01-02', title: '', instructions: 'Já escrita', basis: 'atual', formulas: [emptyFormula()], items: [] };
    const shifted = appendFormulas({ currentFormulas: 1, newFormulas: weighed.formulas.length, itemFormulas: weighed.items.map((item) => item.formula) });
    const next = appendContent(draft, weighed, shifted.itemFormulas, weighed.items.map((item) => item.quantity), new Set());
    expect(next.formulas).toHaveLength(1 + weighed.formulas.length);
    expect(Math.min(...next.items.map((item) => item.formula ?? 0))).toBe(2);
    expect(next.instructions).toBe('Já escrita');
  });

  it('groups the select by group in first order', () => {
    expect(protocolGroups([{ group: 'A' }, { group: 'B' }, { group: 'A' }]).map((group) => [group.group, group.rows.length])).toEqual([['A', 2], ['B', 1]]);
  });
});

describe('the prescriptions a protocol creates', () => {
  it('one per formula with its instructions line, no dose weight for fixed doses, no unit without quantity', () => {
    const protocol = protocolsWithFormulas({ species: 'cao' }).find((one) => one.formulas.length > 0)!;
    const drafts = protocolPrescriptions(protocol, formulasToPrescription({ protocol: protocol.code, patientId: 'p', weightKg: 12 }), 12, 'ideal');
    expect(drafts).toHaveLength(protocol.formulas.length);
    drafts.forEach((draft, index) => {
      const title = protocol.formulas[index]!.title;
      expect(draft.row.instructions).toBe(`Protocolo: ${protocol.name}${title ? ` (${title})` : ''}. Doses calculadas pela aula do Prof. Velmo.`);
      expect(draft.row.dose_weight_kg).toBe(protocol.formulas[index]!.fixed ? null : 12);
      expect(draft.row.weight_basis).toBe('ideal');
      expect(draft.items.length).toBe(protocol.formulas[index]!.items.length);
      expect(draft.items.every((item) => item.formula === 1 && (item.quantity !== '' || item.unit === ''))).toBe(true);
    });
    const unweighed = protocolPrescriptions(protocol, formulasToPrescription({ protocol: protocol.code, patientId: 'p' }), null, 'atual');
    expect(unweighed.flatMap((draft) => draft.items).filter((item) => item.unit !== '' && item.quantity === '')).toEqual([]);
  });
});
