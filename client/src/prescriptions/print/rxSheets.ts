// How a saved prescription falls into printed sheets (one per sheet number), the WhatsApp text
// built from the same grouping, the verification code's printed form and the joint print's ids.
import { formatDate, formatNumber } from '../../ui/format';
import { quantityOf, type Draft, type Formula, type Item } from '../prescriptionModel';

export interface SheetFormula {
  /** 1-based, as the prescription numbers its formulas. */
  number: number;
  formula: Formula;
  items: Item[];
}

export interface RxSheet {
  /** The stored sheet number. */
  recipe: number;
  /** 1 … total, as printed. */
  position: number;
  total: number;
  formulas: SheetFormula[];
  products: Item[];
  texts: Item[];
  last: boolean;
  /** Only topical formulas: no dose note. */
  topicalOnly: boolean;
}

const named = (item: Item) => item.name.trim() !== '';

/** Free-text blocks with text, and named items; grouped by sheet number in ascending order. */
export function prescriptionSheets(draft: Draft): RxSheet[] {
  const kept = draft.items.filter((item) => (item.freeText ? item.name.trim() !== '' : named(item)));
  const numbers = [...new Set(kept.map((item) => item.recipe))].sort((a, b) => a - b);
  if (numbers.length === 0) numbers.push(1);
  return numbers.map((recipe, index) => {
    const onSheet = kept.filter((item) => item.recipe === recipe);
    const formulas = draft.formulas
      .map((formula, at) => ({ number: at + 1, formula, items: onSheet.filter((item) => !item.freeText && item.formula === at + 1) }))
      .filter((group) => group.items.length > 0);
    const products = onSheet.filter((item) => !item.freeText && (item.formula === null || item.formula < 1 || item.formula > draft.formulas.length));
    return {
      recipe,
      position: index + 1,
      total: numbers.length,
      formulas,
      products,
      texts: onSheet.filter((item) => item.freeText),
      last: index === numbers.length - 1,
      topicalOnly: formulas.length > 0 && products.length === 0 && formulas.every((group) => group.formula.route === 'topico'),
    };
  });
}

/** "{quantity} {unit}" with up to 3 decimals, or the unit alone; "" without either. */
export function quantityText(item: Pick<Item, 'quantity' | 'unit'>): string {
  const quantity = quantityOf(item.quantity);
  const unit = item.unit.trim();
  if (quantity === null) return unit;
  return unit ? `${formatNumber(quantity, 3)} ${unit}` : formatNumber(quantity, 3);
}

/** The code in blocks of 4 joined by "-". */
export function groupedCode(code: string): string {
  return (code.match(/.{1,4}/g) ?? []).join('-');
}

export const maxJointPrints = 20;
const idShape = /^[0-9a-fA-F-]{36}$/;

/** The joint print's ids in the order given: well-formed ones only, at most 20. */
export function jointPrintIds(query: string | null | undefined): string[] {
  return (query ?? '')
    .split(',')
    .map((id) => id.trim())
    .filter((id) => idShape.test(id))
    .slice(0, maxJointPrints);
}

export interface WhatsAppSource {
  draft: Draft;
  patientName: string;
  tutorName: string | null | undefined;
  vetName: string | null | undefined;
  vetCrmv: string | null | undefined;
  clinicName: string | null | undefined;
}

const routeWords = (formula: Formula) => (formula.route === 'topico' ? 'uso tópico' : 'uso oral');

function itemLine(item: Item): string {
  const amount = quantityText(item);
  return amount ? `• ${item.name.trim()}: ${amount}` : `• ${item.name.trim()}`;
}

/** The message sent by WhatsApp, line by line; always Portuguese, whatever the interface. */
export function whatsAppPrescriptionText({ draft, patientName, tutorName, vetName, vetCrmv, clinicName }: WhatsAppSource): string {
  const lines: string[] = [];
  const date = formatDate(draft.issuedOn);
  const first = (tutorName ?? '').trim().split(/\s+/)[0] ?? '';
  lines.push(first ? `Olá, ${first}! Segue a receita de *${patientName}* (${date}).` : `Receita de *${patientName}* (${date}).`);
  const sheets = prescriptionSheets(draft);
  for (const sheet of sheets) {
    if (sheet.total > 1) lines.push('', `*Receita ${sheet.position} de ${sheet.total}*`);
    for (const group of sheet.formulas) {
      const numbered = sheet.formulas.length > 1 || draft.formulas.length > 1;
      lines.push('', `*${numbered ? `Fórmula ${group.number} · ` : ''}Manipulado · ${routeWords(group.formula)}*`);
      for (const item of group.items) lines.push(itemLine(item));
      const { vehicle, qsp, dosage } = group.formula;
      if (vehicle.trim()) lines.push(`Veículo: ${vehicle.trim()}${qsp.trim() ? `, q.s.p. ${qsp.trim()}` : ''}`);
      else if (qsp.trim()) lines.push(`Quantidade: q.s.p. ${qsp.trim()}`);
      if (dosage.trim()) lines.push(`Posologia: ${dosage.trim()}`);
    }
    if (sheet.products.length > 0) {
      lines.push('', '*Uso oral*');
      for (const item of sheet.products) {
        lines.push(itemLine(item));
        if (item.administration.trim()) lines.push(`  ${item.administration.trim()}`);
      }
    }
    for (const text of sheet.texts) lines.push('', text.name);
  }
  if (draft.instructions.trim()) lines.push('', '*Orientações*', draft.instructions.trim());
  const signer = [vetName?.trim(), vetCrmv?.trim()].filter(Boolean).join(' · ');
  if (signer || clinicName?.trim()) {
    lines.push('');
    if (signer) lines.push(signer);
    if (clinicName?.trim()) lines.push(clinicName.trim());
  }
  return lines.join('\n');
}
