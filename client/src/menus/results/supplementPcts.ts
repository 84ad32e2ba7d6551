// The menu's typed supplement percentages (`supplement_pcts`): kept as the veterinarian typed
// them, normalised before saving, and parsed into the engine's percentages input. Values out of
// range are listed and left out, so the rest of the table still counts.
import type { SupplementPercentages } from '../../engine';

export interface StoredPcts {
  all?: string;
  groups?: Record<string, string>;
  nutrients?: Record<string, string>;
  fiberDm?: string;
  doses?: Record<string, string>;
  equimolar?: boolean;
}

const isText = (value: unknown): value is string => typeof value === 'string';

function textMap(value: unknown): Record<string, string> | undefined {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return undefined;
  const kept: Record<string, string> = {};
  for (const [key, text] of Object.entries(value as Record<string, unknown>)) {
    if (isText(text) && text.trim() !== '') kept[key] = text.trim();
  }
  return Object.keys(kept).length > 0 ? kept : undefined;
}

/** Empty texts dropped, `all` dropped when "0", null when nothing is left. */
export function normalizePcts(value: unknown): StoredPcts | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const stored = value as Record<string, unknown>;
  const out: StoredPcts = {};
  const all = isText(stored.all) ? stored.all.trim() : '';
  if (all !== '' && parsePct(all) !== 0) out.all = all;
  const groups = textMap(stored.groups);
  if (groups) out.groups = groups;
  const nutrients = textMap(stored.nutrients);
  if (nutrients) out.nutrients = nutrients;
  if (isText(stored.fiberDm) && stored.fiberDm.trim() !== '') out.fiberDm = stored.fiberDm.trim();
  const doses = textMap(stored.doses);
  if (doses) out.doses = doses;
  if (stored.equimolar === true) out.equimolar = true;
  return Object.keys(out).length > 0 ? out : null;
}

/** A typed percentage: decimal comma, optional "+", "-" or "−"; null when it is not a number. */
export function parsePct(text: string | undefined): number | null {
  if (text === undefined) return null;
  const cleaned = text.trim().replace('−', '-').replace(/\./g, '').replace(',', '.').replace(/^\+/, '');
  if (!/^-?\d+(\.\d+)?$/.test(cleaned)) return null;
  const value = Number(cleaned);
  return Number.isFinite(value) ? value : null;
}

export const pctRange = { min: -100, max: 5000 } as const;
export const fiberRange = { min: 0, max: 80 } as const;

export interface ParsedPcts {
  percentages: SupplementPercentages;
  /** Keys left out for being out of range: "all", "group:<g>", "<code>", "fiberDm". */
  outOfRange: string[];
}

const within = (value: number, range: { min: number; max: number }) => value >= range.min && value <= range.max;

/** The engine's input: out-of-range values (and texts that are not numbers) left out. */
export function parsePcts(stored: StoredPcts | null): ParsedPcts {
  const percentages: SupplementPercentages = { all: 0 };
  const outOfRange: string[] = [];
  if (!stored) return { percentages, outOfRange };
  const take = (text: string, key: string, range: { min: number; max: number }): number | null => {
    const value = parsePct(text);
    if (value === null) return null;
    if (!within(value, range)) {
      outOfRange.push(key);
      return null;
    }
    return value;
  };
  if (stored.all !== undefined) percentages.all = take(stored.all, 'all', pctRange) ?? 0;
  for (const [kind, map] of [['groups', stored.groups], ['nutrients', stored.nutrients]] as const) {
    if (!map) continue;
    const parsed: Record<string, number> = {};
    for (const [key, text] of Object.entries(map)) {
      const value = take(text, kind === 'groups' ? `group:${key}` : key, pctRange);
      if (value !== null) parsed[key] = value;
    }
    if (Object.keys(parsed).length > 0) percentages[kind] = parsed;
  }
  if (stored.fiberDm !== undefined) {
    const fiber = take(stored.fiberDm, 'fiberDm', fiberRange);
    if (fiber !== null) percentages.fiberDmPct = fiber;
  }
  return { percentages, outOfRange };
}

/** "% para todos": the one percentage for every nutrient; nutrient and group values stay. */
export function withAll(stored: StoredPcts | null, text: string): StoredPcts | null {
  return normalizePcts({ ...(stored ?? {}), all: text });
}

export function withNutrient(stored: StoredPcts | null, code: string, text: string): StoredPcts | null {
  return normalizePcts({ ...(stored ?? {}), nutrients: { ...(stored?.nutrients ?? {}), [code]: text } });
}

export function withDose(stored: StoredPcts | null, code: string, text: string): StoredPcts | null {
  return normalizePcts({ ...(stored ?? {}), doses: { ...(stored?.doses ?? {}), [code]: text } });
}

/** A protocol preset: its nutrient percentages replace the typed ones, groups cleared, `all` "0". */
export function withPreset(stored: StoredPcts | null, preset: Record<string, number>): StoredPcts | null {
  const nutrients = Object.fromEntries(Object.entries(preset).map(([code, value]) => [code, String(value).replace('.', ',')]));
  const { groups: _groups, ...rest } = stored ?? {};
  return normalizePcts({ ...rest, all: '0', nutrients });
}

/** "Copiar % de outro cardápio": its `all`, groups, nutrients and fibre; this menu's doses stay. */
export function withCopied(stored: StoredPcts | null, source: unknown): StoredPcts | null {
  const from = normalizePcts(source);
  const { all: _all, groups: _groups, nutrients: _nutrients, fiberDm: _fiber, ...kept } = stored ?? {};
  return normalizePcts({ ...kept, ...(from?.all ? { all: from.all } : {}), ...(from?.groups ? { groups: from.groups } : {}), ...(from?.nutrients ? { nutrients: from.nutrients } : {}), ...(from?.fiberDm ? { fiberDm: from.fiberDm } : {}) });
}

/** The fibre target as % of the dry matter (0 to 80). */
export function withFiber(stored: StoredPcts | null, text: string): StoredPcts | null {
  return normalizePcts({ ...(stored ?? {}), fiberDm: text });
}
