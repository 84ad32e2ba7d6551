// The plan's choices that are not calculations: how a stored plan opens, the equal split, which
// number of days each printed menu takes, the opening sentence, and what a save writes.
import { markForTranslation as m, translate as t } from '../i18n';
import { formatFixed, formatNumber } from '../ui/format';
import type { PlanMode } from '../engine';

export const rotationPeriods = [1, 2, 3, 4, 5, 7, 10, 14, 15, 20, 30] as const;

/** '' blank (written by hand), 'dias' days per menu, or a period in days. */
export type RotationChoice = '' | 'dias' | `${number}`;

export interface PlanEntry {
  menuId: string;
  included: boolean;
  shareText: string;
  daysText: string;
}

/** Days-per-menu rotation: rotation mode without a period whose selected menus all have days. */
export function rotationAtOpening(mode: PlanMode, rotationDays: number | null, days: readonly (number | null)[]): RotationChoice {
  if (mode !== 'escolha') return '';
  if (rotationDays !== null) return `${rotationDays}`;
  return days.length > 0 && days.every((d) => d !== null && d >= 1) ? 'dias' : '';
}

const round1 = (value: number) => Math.round(value * 10) / 10;

/** Each share ⌊100 ÷ n × 10⌋ ÷ 10; the last takes what is left, to one decimal. */
export function splitEqually(count: number): number[] {
  if (count < 1) return [];
  const each = Math.floor((100 / count) * 10) / 10;
  const shares = Array.from({ length: count }, () => each);
  shares[count - 1] = round1(100 - each * (count - 1));
  return shares;
}

/** Marked when the shares do not add up to 100 within 0.5. */
export function shareSumMarked(sum: number): boolean {
  return Math.abs(sum - 100) > 0.5;
}

export function parseWhole(text: string): number | null {
  const trimmed = text.trim();
  return /^\d+$/.test(trimmed) ? Number(trimmed) : null;
}

/** Digits only, at most `length`. */
export function digitsOnly(text: string, length: number): string {
  return text.replace(/\D/g, '').slice(0, length);
}

export interface DaysRule {
  /** The print's typed days, or null. */
  typed: number | null;
  daysPerMenu: boolean;
  /** The menu's own days (days-per-menu mode). */
  menuDays: number | null;
  rotationDays: number | null;
  menuCount: number;
}

/** The days the print multiplies each menu by: typed, else the menu's own, else the rotation's. */
export function printedDays({ typed, daysPerMenu, menuDays, rotationDays, menuCount }: DaysRule): number | null {
  if (typed !== null && typed > 0) return typed;
  if (daysPerMenu) return menuDays !== null && menuDays > 0 ? menuDays : null;
  if (rotationDays !== null && rotationDays > 1 && menuCount >= 2) return rotationDays;
  return null;
}

/** The days field's placeholder on the print. */
export function daysPlaceholder(daysPerMenu: boolean, rotationDays: number | null, menuCount: number): string {
  if (daysPerMenu) return t('os de cada um');
  if (rotationDays !== null && rotationDays > 1 && menuCount >= 2) return String(rotationDays);
  return '—';
}

export interface LeadFacts {
  mode: PlanMode;
  menuCount: number;
  daysPerMenu: boolean;
  rotationDays: number | null;
}

/** The sentence a plan opens with on paper: a whole text, or one with a blank to fill by hand. */
export type LeadSentence = { text: string } | { before: string; after: string };

export function defaultLead({ mode, menuCount, daysPerMenu, rotationDays }: LeadFacts): LeadSentence {
  if (mode === 'combinado') return { text: t('Ofereça todos os cardápios abaixo no mesmo dia, nas quantidades indicadas.') };
  if (menuCount === 1) return { text: t('Ofereça o cardápio abaixo todos os dias.') };
  if (daysPerMenu) return { text: t('Use cada cardápio pelo número de dias indicado, na ordem abaixo, e recomece pelo primeiro.') };
  if (rotationDays === 1) return { text: t('Reveze os cardápios abaixo em dias alternados, na ordem, e recomece pelo primeiro.') };
  if (rotationDays !== null) return { text: t('Troque de cardápio a cada {n} dias, na ordem abaixo, e recomece pelo primeiro.', { n: rotationDays }) };
  return { before: t('Troque de cardápio a cada'), after: t('dias, na ordem abaixo, e recomece pelo primeiro.') };
}

export function leadSentence(leadText: string | null, facts: LeadFacts): LeadSentence {
  const own = leadText?.trim();
  return own ? { text: own } : defaultLead(facts);
}

export function leadPlaceholder(facts: LeadFacts): string {
  const lead = defaultLead(facts);
  return 'text' in lead ? lead.text : `${lead.before} __ ${lead.after}`;
}

export const leadLimit = 400;

export const leadChips = [
  m('Use cada cardápio por 7 dias, na ordem abaixo.'),
  m('Use cada cardápio por 10 dias, na ordem abaixo.'),
  m('Use cada cardápio por 15 dias, na ordem abaixo.'),
  m('Use cada cardápio por 30 dias, na ordem abaixo.'),
  m('Alterne os cardápios: um por dia.'),
] as const;

export const saveMessages = {
  name: m('Dê um nome ao plano.'),
  days: m('Informe os dias de cada cardápio (de 1 a 31).'),
} as const;

export interface PlanForm {
  name: string;
  mode: PlanMode;
  rotation: RotationChoice;
  mealsText: string;
  startsOn: string;
  notes: string;
  leadText: string;
  targetText: string;
  entries: PlanEntry[];
}

export interface PlanWrite {
  changes: {
    name: string;
    mode: PlanMode;
    rotation_days: number | null;
    meals_per_day: number | null;
    starts_on: string | null;
    notes: string | null;
    lead_text: string | null;
    target_kcal?: number;
  };
  menus: { menu_id: string; share_pct: number | null; days: number | null }[];
}

const decimal = (text: string): number | null => {
  const value = Number(text.trim().replace(',', '.'));
  return text.trim() !== '' && Number.isFinite(value) ? value : null;
};

/** What a save writes, or the form's own message. */
export function planWrite(form: PlanForm): { write: PlanWrite } | { message: string } {
  const name = form.name.trim();
  if (!name) return { message: t(saveMessages.name) };
  const daysPerMenu = form.mode === 'escolha' && form.rotation === 'dias';
  const selected = form.entries.filter((entry) => entry.included);
  if (daysPerMenu && selected.some((entry) => { const d = parseWhole(entry.daysText); return d === null || d < 1 || d > 31; })) {
    return { message: t(saveMessages.days) };
  }
  const period = form.mode === 'escolha' && form.rotation !== '' && form.rotation !== 'dias' ? Number(form.rotation) : null;
  const meals = parseWhole(form.mealsText);
  const target = decimal(form.targetText);
  const lead = form.leadText.trim().slice(0, leadLimit);
  return {
    write: {
      changes: {
        name,
        mode: form.mode,
        rotation_days: period,
        meals_per_day: meals !== null && meals >= 1 && meals <= 6 ? meals : null,
        starts_on: form.startsOn || null,
        notes: form.notes.trim() ? form.notes : null,
        lead_text: lead || null,
        ...(target !== null && target > 0 ? { target_kcal: target } : {}),
      },
      menus: selected.map((entry) => {
        const share = decimal(entry.shareText);
        return {
          menu_id: entry.menuId,
          share_pct: form.mode === 'combinado' && share !== null ? Math.min(100, Math.max(0, share)) : null,
          days: daysPerMenu ? parseWhole(entry.daysText) : null,
        };
      }),
    },
  };
}

/** "Dia {a}" or "Dias {a} a {b}". */
export function stepLabel(fromDay: number, toDay: number): string {
  return fromDay === toDay ? t('Dia {a}', { a: fromDay }) : t('Dias {a} a {b}', { a: fromDay, b: toDay });
}

/** Amounts of 1,000 g or more in kg with 2 decimals; below, grams with up to one decimal. */
export function amountText(grams: number): string {
  if (grams >= 1000) return `${formatNumber(grams / 1000, 2)} kg`;
  return `${formatNumber(grams, grams >= 100 ? 0 : 1).replace(/,0$/, '')} g`;
}

/** "≈ {ml} ml": one decimal below 10 ml. */
export function oilText(ml: number): string {
  return `≈ ${ml < 10 ? formatFixed(ml, 1) : formatNumber(ml, 0)} ml`;
}

export function dayCount(n: number): string {
  return n === 1 ? t('1 dia') : t('{n} dias', { n });
}
