// The nutritional assessment form: its checks, the row it stores and the order of the writes.
import type { BodyMeasurements, Species } from '../engine';
import { translate as t } from '../i18n';
import { parseDecimal } from '../ui/format';
import type { AssessmentRow, AssessmentValues } from './weightsData';
import { formatFixed } from '../ui/format';
import { parseScore } from './weightText';

export const muscleLevels = ['normal', 'leve', 'moderado', 'grave'] as const;
export type MuscleLevel = (typeof muscleLevels)[number];
export const muscleRegionKeys = ['temporal', 'escapula', 'lombar', 'pelvico'] as const;
export type MuscleRegion = (typeof muscleRegionKeys)[number];
export type MuscleRegions = Partial<Record<MuscleRegion, MuscleLevel>>;

const isLevel = (value: unknown): value is MuscleLevel => typeof value === 'string' && (muscleLevels as readonly string[]).includes(value);

/** The worst level among the evaluated regions; null when none was evaluated. */
export function worstLevel(regions: MuscleRegions): MuscleLevel | null {
  let worst: MuscleLevel | null = null;
  for (const key of muscleRegionKeys) {
    const level = regions[key];
    if (level && (worst === null || muscleLevels.indexOf(level) > muscleLevels.indexOf(worst))) worst = level;
  }
  return worst;
}

/** Stored regions as the form holds them; unknown keys and levels are dropped. */
export function regionsFromStored(stored: unknown): MuscleRegions {
  const regions: MuscleRegions = {};
  if (typeof stored !== 'object' || stored === null) return regions;
  for (const key of muscleRegionKeys) {
    const level = (stored as Record<string, unknown>)[key];
    if (isLevel(level)) regions[key] = level;
  }
  return regions;
}

export interface AssessmentForm {
  date: string;
  weightText: string;
  scoreText: string;
  regions: MuscleRegions;
  /** The overall level of a record made before the points existed. */
  storedMuscle: MuscleLevel | null;
  thoracicText: string;
  pelvicText: string;
  hockText: string;
  condition: string;
  notes: string;
  /** New assessments only: also add a weight entry. */
  recordWeight: boolean;
}

const measureText = (value: number | null) => (value === null ? '' : formatFixed(value, 2));

export function newAssessmentForm(today: string, latest: { weight_kg: number; body_score: number | null } | null, condition: string | null): AssessmentForm {
  return {
    date: today,
    weightText: latest ? String(latest.weight_kg).replace('.', ',') : '',
    scoreText: latest?.body_score ? String(latest.body_score) : '',
    regions: {},
    storedMuscle: null,
    thoracicText: '',
    pelvicText: '',
    hockText: '',
    condition: condition ?? '',
    notes: '',
    recordWeight: true,
  };
}

export function formFromAssessment(row: AssessmentRow): AssessmentForm {
  const regions = regionsFromStored(row.muscle_regions);
  return {
    date: row.assessed_on,
    weightText: row.weight_kg === null ? '' : String(row.weight_kg).replace('.', ','),
    scoreText: row.body_score === null ? '' : String(row.body_score),
    regions,
    storedMuscle: worstLevel(regions) === null ? row.muscle_mass : null,
    thoracicText: measureText(row.thoracic_circ_cm),
    pelvicText: measureText(row.pelvic_circ_cm),
    hockText: measureText(row.hock_patella_cm),
    condition: row.condition ?? '',
    notes: row.notes ?? '',
    recordWeight: false,
  };
}

const typed = (text: string) => text.trim() !== '';
const measure = (text: string) => (typed(text) ? parseDecimal(text) : null);

/** The save checks, in order; null when the form may be saved. */
export function assessmentProblem(form: AssessmentForm, today: string): string | null {
  if (typed(form.weightText)) {
    const weight = parseDecimal(form.weightText);
    if (weight === null || !(weight > 0)) return t('Peso inválido.');
  }
  if (parseScore(form.scoreText) === undefined) return t('O ECC vai de 1 a 9.');
  if (form.date > today) return t('A data não pode estar no futuro.');
  const fields: [string, string][] = [
    [form.thoracicText, t('circunferência torácica')],
    [form.pelvicText, t('circunferência pélvica')],
    [form.hockText, t('medida calcâneo–patela')],
  ];
  for (const [text, name] of fields) {
    if (!typed(text)) continue;
    const value = parseDecimal(text);
    if (value === null || !(value > 0)) return t('Valor inválido em {campo}.', { campo: name });
  }
  return null;
}

export type BodyFatInput = { measurements: BodyMeasurements } | { missing: 'measurements' | 'sex' };

/**
 * What the body-fat formula needs from the form: dogs the pelvic circumference and the sex, cats the
 * thoracic one; both the calcaneus–patella length.
 */
export function bodyFatInput(patientId: string, species: Species, sex: string | null, form: AssessmentForm): BodyFatInput {
  const hock = measure(form.hockText);
  const circumference = measure(species === 'cao' ? form.pelvicText : form.thoracicText);
  if (hock === null || circumference === null) return { missing: 'measurements' };
  if (species === 'cao' && !sex) return { missing: 'sex' };
  return {
    measurements: {
      patientId,
      species,
      ...(sex ? { sex } : {}),
      hockPatellaCm: hock,
      ...(species === 'cao' ? { pelvicCm: circumference } : { thoracicCm: circumference }),
    },
  };
}

/** The stored row of a checked form; the fat percentage is the engine's, rounded to 2 decimals. */
export function assessmentValues(form: AssessmentForm, bodyFatPct: number | null): AssessmentValues {
  const points = worstLevel(form.regions);
  const notes = form.notes.trim();
  return {
    assessed_on: form.date,
    weight_kg: typed(form.weightText) ? parseDecimal(form.weightText) : null,
    body_score: parseScore(form.scoreText) ?? null,
    muscle_mass: points ?? form.storedMuscle,
    thoracic_circ_cm: measure(form.thoracicText),
    pelvic_circ_cm: measure(form.pelvicText),
    hock_patella_cm: measure(form.hockText),
    body_fat_pct: bodyFatPct === null ? null : Math.round(bodyFatPct * 100) / 100,
    condition: (form.condition || null) as AssessmentValues['condition'],
    notes: notes === '' ? null : notes,
    muscle_regions: points === null ? null : { ...form.regions },
  };
}

export interface AssessmentWrites {
  insert(id: string, values: AssessmentValues): Promise<void>;
  update(id: string, values: AssessmentValues): Promise<void>;
  insertWeight(entry: { weight_kg: number; body_score: number | null; measured_on: string }): Promise<void>;
  /** Answers the ids of the entries it changed. */
  setScoreOfDay(day: string, score: number): Promise<string[]>;
}

/** What earlier attempts of the same save already stored, so a retry never writes it twice. */
export interface SaveProgress {
  createdId: string | null;
  weightInserted: boolean;
}

export const freshProgress = (): SaveProgress => ({ createdId: null, weightInserted: false });

export interface SaveRequest {
  /** The opened assessment; null for a new one. */
  openedId: string | null;
  /** The id a new assessment gets on its first attempt. */
  newId: string;
  values: AssessmentValues;
  recordWeight: boolean;
}

/**
 * Stores the assessment, then the weight entry the user asked for, then the day's scores. `progress`
 * is updated after each step that succeeds: a retry after a failure updates the assessment it
 * created and skips a weight entry already written.
 */
export async function saveAssessment(request: SaveRequest, progress: SaveProgress, writes: AssessmentWrites): Promise<void> {
  const { values } = request;
  const existingId = request.openedId ?? progress.createdId;
  if (existingId) {
    await writes.update(existingId, values);
  } else {
    await writes.insert(request.newId, values);
    progress.createdId = request.newId;
  }
  const isNew = request.openedId === null;
  if (isNew && request.recordWeight && values.weight_kg !== null && !progress.weightInserted) {
    await writes.insertWeight({ weight_kg: values.weight_kg, body_score: values.body_score, measured_on: values.assessed_on });
    progress.weightInserted = true;
  }
  if (values.body_score !== null) await writes.setScoreOfDay(values.assessed_on, values.body_score);
}
