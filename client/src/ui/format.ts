import { translate } from '../i18n';

const missing = '—';
const formatters = new Map<number, Intl.NumberFormat>();

function isPresentNumber(value: number | null | undefined): value is number {
  return value !== null && value !== undefined && Number.isFinite(value);
}

/** Brazilian number text: decimal comma, dot for thousands, at most `decimals` decimals, "—" when missing. */
export function formatNumber(value: number | null | undefined, decimals: number): string {
  if (!isPresentNumber(value)) return missing;
  let formatter = formatters.get(decimals);
  if (!formatter) {
    formatter = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: decimals, minimumFractionDigits: 0 });
    formatters.set(decimals, formatter);
  }
  const text = formatter.format(value);
  // A small negative value rounds to zero; "-0" would read as a sign error.
  return text === '-0' ? '0' : text;
}

/** Decimals that suit a value's size: fewer for large values, enough significant digits for small ones. */
function adaptiveDecimals(value: number): number {
  const size = Math.abs(value);
  if (size >= 10) return 0;
  if (size >= 1) return 1;
  if (size >= 0.1 || size === 0) return 2;
  return Math.min(6, 2 - Math.floor(Math.log10(size)));
}

/** A number with decimals chosen by its size (123 · 5,3 · 0,25 · 0,0123); "—" when missing. */
export function formatAdaptive(value: number | null | undefined): string {
  if (!isPresentNumber(value)) return missing;
  return formatNumber(value, adaptiveDecimals(value));
}

/** The value rounded as `formatAdaptive` shows it; values that are not finite come back unchanged. */
export function roundAdaptive(value: number): number {
  if (!Number.isFinite(value)) return value;
  // Rounded by the same formatter as the display (it rounds the shortest decimal form, so 7.35 → 7.4,
  // where toFixed would round the binary value down to 7.3).
  const rounded = Number(plainFormatter(adaptiveDecimals(value)).format(value));
  return rounded === 0 ? 0 : rounded;
}

const plainFormatters = new Map<number, Intl.NumberFormat>();

function plainFormatter(decimals: number): Intl.NumberFormat {
  let formatter = plainFormatters.get(decimals);
  if (!formatter) {
    formatter = new Intl.NumberFormat('en-US', { maximumFractionDigits: decimals, useGrouping: false });
    plainFormatters.set(decimals, formatter);
  }
  return formatter;
}

/** Two decimals from 1 up (and for 0), six below, for small amounts such as micrograms. */
export function formatSmall(value: number | null | undefined): string {
  if (!isPresentNumber(value)) return missing;
  const size = Math.abs(value);
  return formatNumber(value, size >= 1 || size === 0 ? 2 : 6);
}

// ---- Calendar dates: handled as year/month/day, never through a UTC parse of "YYYY-MM-DD".

interface CalendarDate {
  readonly year: number;
  readonly month: number;
  readonly day: number;
}

const pad = (value: number, width: number): string => String(value).padStart(width, '0');

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

function isoText(date: CalendarDate): string {
  return `${pad(date.year, 4)}-${pad(date.month, 2)}-${pad(date.day, 2)}`;
}

function calendarDate(year: number, month: number, day: number): CalendarDate | null {
  if (!Number.isInteger(year) || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return { year, month, day };
}

function parseIsoDate(text: string | null | undefined): CalendarDate | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text?.trim() ?? '');
  return match ? calendarDate(Number(match[1]), Number(match[2]), Number(match[3])) : null;
}

function localCalendarDate(now: Date): CalendarDate {
  return { year: now.getFullYear(), month: now.getMonth() + 1, day: now.getDate() };
}

/** Day number of a calendar date, counted at UTC midnight so no time zone or summer time interferes. */
function dayNumber(date: CalendarDate): number {
  const utc = new Date(0);
  utc.setUTCFullYear(date.year, date.month - 1, date.day);
  return Math.round(utc.getTime() / 86_400_000);
}

function fromDayNumber(days: number): CalendarDate {
  const utc = new Date(days * 86_400_000);
  return { year: utc.getUTCFullYear(), month: utc.getUTCMonth() + 1, day: utc.getUTCDate() };
}

/** The same day of month `months` earlier, capped at that month's last day. */
function monthsBefore(date: CalendarDate, months: number): CalendarDate {
  const index = date.year * 12 + (date.month - 1) - months;
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  return { year, month, day: Math.min(date.day, daysInMonth(year, month)) };
}

/** The local calendar date as yyyy-mm-dd. */
export function todayIso(now: Date = new Date()): string {
  return isoText(localCalendarDate(now));
}

/**
 * dd/mm/yyyy of an ISO date; a timestamp shows its local calendar date; empty → "—".
 * Text that is neither is shown as it is.
 */
export function formatDate(isoDate: string | null | undefined): string {
  const text = isoDate?.trim() ?? '';
  if (text === '') return missing;
  const date = parseIsoDate(text) ?? (/^\d{4}-\d{2}-\d{2}[T ]\d/.test(text) ? timestampDate(text) : null);
  return date ? `${pad(date.day, 2)}/${pad(date.month, 2)}/${pad(date.year, 4)}` : text;
}

function timestampDate(text: string): CalendarDate | null {
  const instant = new Date(text);
  return Number.isNaN(instant.getTime()) ? null : localCalendarDate(instant);
}

/** Whole months from the birth date to the reference date; null when unknown or negative. */
export function ageInMonths(birthIso: string | null | undefined, referenceIso: string = todayIso()): number | null {
  const birth = parseIsoDate(birthIso);
  const reference = parseIsoDate(referenceIso);
  if (!birth || !reference) return null;
  const months =
    (reference.year - birth.year) * 12 + (reference.month - birth.month) - (reference.day < birth.day ? 1 : 0);
  return months < 0 ? null : months;
}

/** Whole days from the birth date to the reference date; null when unknown or negative. */
export function ageInDays(birthIso: string | null | undefined, referenceIso: string = todayIso()): number | null {
  const birth = parseIsoDate(birthIso);
  const reference = parseIsoDate(referenceIso);
  if (!birth || !reference) return null;
  const days = dayNumber(reference) - dayNumber(birth);
  return days < 0 ? null : days;
}

/** Puppy under 12 months, adult from then on; null without a usable birth date. */
export function lifeStageFromBirth(birthIso: string | null | undefined, referenceIso: string = todayIso()): 'filhote' | 'adulto' | null {
  const months = ageInMonths(birthIso, referenceIso);
  if (months === null) return null;
  return months < 12 ? 'filhote' : 'adulto';
}

/** The age as the clinic reads it: days in the first month, months up to two years, then years and months. */
export function ageText(birthDate: string | null | undefined, referenceIso: string = todayIso()): string {
  const months = ageInMonths(birthDate, referenceIso);
  if (months === null) return translate('idade não informada');
  if (months < 1) {
    const days = ageInDays(birthDate, referenceIso);
    if (days === null) return translate('menos de 1 mês');
    return days === 1 ? translate('1 dia') : translate('{n} dias', { n: days });
  }
  if (months < 24) return months === 1 ? translate('1 mês') : translate('{n} meses', { n: months });
  const years = Math.floor(months / 12);
  const rest = months % 12;
  if (rest === 0) return translate('{y} anos', { y: years });
  if (rest === 1) return translate('{y} anos e 1 mês', { y: years });
  return translate('{y} anos e {r} meses', { y: years, r: rest });
}

// ---- Typed input

/** Folds text for searching: accents removed, lower case. */
export function normalizeForSearch(text: string | null | undefined): string {
  return (text ?? '').normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

/**
 * A decimal typed the Brazilian way: "4,3 kg" → 4.3, "1.234,5" → 1234.5 (dots as thousands only in
 * groups of three), a trailing kg/g/ml ignored. Null when empty or not a number.
 */
export function parseDecimal(text: string | null | undefined): number | null {
  let compact = (text ?? '').replace(/\s+/g, '').replace(/(?:kg|ml|g)$/i, '');
  if (/^\d{1,3}(?:\.\d{3})+(?:,\d+)?$/.test(compact)) compact = compact.replace(/\./g, '');
  compact = compact.replace(',', '.');
  // Plain decimal notation only: no hexadecimal, exponent or "Infinity" sneaking through Number().
  if (!/^[-+]?(?:\d+(?:\.\d*)?|\.\d+)$/.test(compact)) return null;
  const value = Number(compact);
  return Number.isFinite(value) ? value : null;
}

export interface BirthInput {
  /** The birth date, yyyy-mm-dd. */
  readonly iso: string;
  /** True when the date comes from a month, a year or an age. */
  readonly approximate: boolean;
}

const oldestYearsBack = 40;

function twoDigitYear(year: number, today: CalendarDate): number {
  return year > today.year % 100 ? 1900 + year : 2000 + year;
}

function acceptBirth(date: CalendarDate | null, today: CalendarDate, approximate: boolean): BirthInput | null {
  if (!date) return null;
  if (dayNumber(date) > dayNumber(today)) return null;
  if (date.year < today.year - oldestYearsBack) return null;
  return { iso: isoText(date), approximate };
}

const ageUnitPattern = /(\d+) ?(anos|ano|a|meses|mes|m|dias|dia|d)(?![a-z])/g;

/** Years, months and days of an age such as "8 anos e 4 meses"; null when the text is not only that. */
function parseAge(folded: string): { years: number; months: number; days: number } | null {
  const age = { years: 0, months: 0, days: 0 };
  let found = false;
  const rest = folded.replace(ageUnitPattern, (_whole, amount: string, unit: string) => {
    found = true;
    const value = Number(amount);
    if (unit.startsWith('a')) age.years += value;
    else if (unit.startsWith('m')) age.months += value;
    else age.days += value;
    return ' ';
  });
  // Between the amounts only blanks, commas and the joining words "e"/"y" may stand.
  const onlyJoiners = rest.split(/[ ,]+/).every((piece) => piece === '' || piece === 'e' || piece === 'y');
  return found && onlyJoiners ? age : null;
}

/**
 * Reads a birth date or an age typed in one field: 10/05/2018, 10052018, 100518, 2018-05-10 (exact);
 * 05/2018, 2018, "8 anos e 4 meses" (approximate). Null for anything else, a date that does not exist,
 * a future date or one more than 40 years before the current year.
 */
export function parseBirthInput(text: string | null | undefined, now: Date = new Date()): BirthInput | null {
  const folded = normalizeForSearch(text).trim().replace(/\s+/g, ' ');
  if (folded === '') return null;
  const today = localCalendarDate(now);
  let match: RegExpExecArray | null;

  if ((match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(folded))) {
    return acceptBirth(calendarDate(Number(match[1]), Number(match[2]), Number(match[3])), today, false);
  }
  if ((match = /^(\d{2})(\d{2})(\d{4}|\d{2})$/.exec(folded))) {
    const year = match[3]!.length === 2 ? twoDigitYear(Number(match[3]), today) : Number(match[3]);
    return acceptBirth(calendarDate(year, Number(match[2]), Number(match[1])), today, false);
  }
  if ((match = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})$/.exec(folded))) {
    const year = match[3]!.length === 2 ? twoDigitYear(Number(match[3]), today) : Number(match[3]);
    return acceptBirth(calendarDate(year, Number(match[2]), Number(match[1])), today, false);
  }
  if ((match = /^(\d{1,2})[/.-](\d{4})$/.exec(folded))) {
    const year = Number(match[2]);
    const month = Number(match[1]);
    const currentMonth = year === today.year && month === today.month;
    return acceptBirth(calendarDate(year, month, currentMonth ? 1 : 15), today, true);
  }
  if ((match = /^(\d{4})$/.exec(folded))) {
    const year = Number(match[1]);
    return acceptBirth(calendarDate(year, year === today.year ? 1 : 7, 1), today, true);
  }
  const age = parseAge(folded);
  if (!age) return null;
  const moved = monthsBefore(today, age.years * 12 + age.months);
  return acceptBirth(fromDayNumber(dayNumber(moved) - age.days), today, true);
}

/**
 * Slashes inserted while a date is typed ("10052018" → "10/05/2018"). Only acts when the text grew
 * and holds digits and slashes; years ("2018") and layouts the user chose are left alone.
 */
export function maskBirthInput(previous: string, typed: string): string {
  if (typed.length <= previous.length || !/^[\d/]+$/.test(typed)) return typed;
  const digits = typed.replace(/\//g, '');
  if (digits.length > 8) return typed;
  const looksLikeYear = /^(?:19|20)/.test(digits);
  if (looksLikeYear ? digits.length < 5 : digits.length < 3 || Number(digits.slice(0, 2)) > 31) return typed;
  if (typed.includes('/') && !/^\d{2}(?:\/\d+)*$/.test(typed)) return typed;
  if (digits.length <= 4) return `${digits.slice(0, 2)}/${digits.slice(2)}`;
  if (Number(digits.slice(2, 4)) > 12) return typed;
  return `${digits.slice(0, 2)}/${digits.slice(2, 4)}/${digits.slice(4)}`;
}

const fixedFormatters = new Map<number, Intl.NumberFormat>();

/** Brazilian number text with exactly `decimals` decimals ("4,30"); "—" when missing. */
export function formatFixed(value: number | null | undefined, decimals: number): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return '—';
  let formatter = fixedFormatters.get(decimals);
  if (!formatter) {
    formatter = new Intl.NumberFormat('pt-BR', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    fixedFormatters.set(decimals, formatter);
  }
  const text = formatter.format(value);
  return /^-0(,0*)?$/.test(text) ? text.slice(1) : text;
}
