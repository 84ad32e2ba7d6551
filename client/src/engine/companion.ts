// Typed wrappers of the engine's owner companion rules.
import { callEngine } from './loader';
import type { Species } from './types';

export type OwnerRegistrationKind =
  | 'checkin'
  | 'refeicao'
  | 'dose'
  | 'vomito'
  | 'fezes'
  | 'coceira'
  | 'apetite'
  | 'energia'
  | 'peso'
  | 'foto'
  | 'exame'
  | 'outro'
  | 'mensagem';

export type RegistrationLevelValue = 'info' | 'atencao' | 'alerta';

/** A registration as stored (`tutor_entries`); only the data fields the rules read are typed. */
export interface OwnerRegistration {
  kind: OwnerRegistrationKind;
  /** ISO instant with its zone. */
  occurred_at?: string;
  data?: {
    vezes?: number;
    sangue?: boolean;
    escala?: number | null;
    vermes?: boolean;
    intensidade?: 'leve' | 'moderada' | 'intensa';
    valor?: string;
    energia?: string;
    apetite?: string;
    [other: string]: unknown;
  };
  level?: RegistrationLevelValue;
}

export interface DangerReasons {
  alert: string[];
  attention: string[];
}

/** Reasons given by the registrations of one 24-hour window. */
export function dangerSigns(input: { species: Species; registrations: OwnerRegistration[] }): DangerReasons {
  return callEngine<DangerReasons>('dangerSigns', input);
}

export interface RegistrationLevelInput {
  species: Species;
  registration: OwnerRegistration;
  /** Earlier registrations; only those of the 24 hours before the new one count. */
  earlier: OwnerRegistration[];
}

export interface RegistrationLevel {
  level: RegistrationLevelValue;
  reasons: string[];
}

export function registrationLevel(input: RegistrationLevelInput): RegistrationLevel {
  return callEngine<RegistrationLevel>('registrationLevel', input);
}

export interface WeeklySummary {
  status: 'sem_registro' | 'alerta' | 'atencao' | 'tudo_certo';
  seals: ('apetite_normal' | 'energia_normal' | 'fezes_ideais')[];
}

/** The health picture of the 7 days before now (an ISO instant). */
export function weeklySummary(input: { now: string; registrations: OwnerRegistration[] }): WeeklySummary {
  return callEngine<WeeklySummary>('weeklySummary', input);
}

export interface CheckinDaysInput {
  /** Local dates (YYYY-MM-DD) with a check-in. */
  checkinDays: string[];
  /** The owner's local date. */
  today: string;
}

export interface StreakResult {
  current: number;
  best: number;
  /** Rest days kept for later (at most 2). */
  restDays: number;
  restDaysUsed: string[];
  yesterdayCoveredByRest: boolean;
}

export function streak(input: CheckinDaysInput): StreakResult {
  return callEngine<StreakResult>('streak', input);
}

export interface WeekResult {
  done: number;
  goal: number;
  reached: boolean;
}

export interface WeeklyGoal extends WeekResult {
  lastWeek: WeekResult;
}

export function weeklyGoal(input: CheckinDaysInput): WeeklyGoal {
  return callEngine<WeeklyGoal>('weeklyGoal', input);
}

export interface MoodAndMetersInput extends CheckinDaysInput {
  /** Local hour 0–23. */
  hour: number;
  /** Meals planned per day (0–12); null without a meal plan. */
  mealsPerDay?: number | null;
  mealsGiven: number;
}

export interface MoodAndMeters {
  mood: 'radiante' | 'contente' | 'saudade';
  asleep: boolean;
  carinho: number;
  barriga: number | null;
}

export function moodAndMeters(input: MoodAndMetersInput): MoodAndMeters {
  return callEngine<MoodAndMeters>('moodAndMeters', input);
}

export type CompanionBadge =
  | 'primeiro_checkin'
  | 'primeira_foto'
  | 'primeiro_peso'
  | 'sequencia_7'
  | 'refeicoes_7'
  | 'mes_de_cuidado'
  | 'sequencia_30'
  | 'sequencia_100';

export interface BadgesInput {
  checkinDayCount?: number;
  photos?: number;
  weights?: number;
  bestStreak?: number;
  /** Days with every planned meal given. */
  fullMealDays?: number;
}

export function badges(input: BadgesInput): CompanionBadge[] {
  return callEngine<CompanionBadge[]>('badges', input);
}

export type CompanionLevel = 'iniciante' | 'dedicado' | 'exemplar' | 'lendario';

export interface PointsInput {
  checkins?: number;
  meals?: number;
  photos?: number;
  weights?: number;
  exams?: number;
}

export interface PointsAndLevel {
  points: number;
  level: CompanionLevel;
  nextLevel: CompanionLevel | null;
  pointsToNext: number | null;
  /** Progress within the level, 0–1; 1 at the top level. */
  progress: number;
}

export function pointsAndLevel(input: PointsInput): PointsAndLevel {
  return callEngine<PointsAndLevel>('pointsAndLevel', input);
}

export interface NotificationSlotsInput {
  token: string;
  /** Local date and time of day (hh:mm). */
  today: string;
  currentTime: string;
  /** Daily reminder time (hh:mm); null when the reminder is off. */
  reminderTime?: string | null;
  checkedInToday: boolean;
  streak: number;
  petName: string;
  /** Vaccines with their due dates; the first 20 get reminders. */
  vaccines: { name: string; dueOn: string }[];
}

export interface ScheduledNotification {
  slot: number;
  /** Local date and time, YYYY-MM-DDTHH:MM. */
  at: string;
  text: string;
}

export interface NotificationPlan {
  /** The link's slots run from firstSlot for slotCount numbers; cancel them all before scheduling. */
  firstSlot: number;
  slotCount: number;
  notifications: ScheduledNotification[];
}

export function notificationSlots(input: NotificationSlotsInput): NotificationPlan {
  return callEngine<NotificationPlan>('notificationSlots', input);
}

export interface RegistrationReadyInput {
  kind: OwnerRegistrationKind;
  /** The form's data; for `fezes` an `escala` of null means "Não vi"; for `peso`, `kg` as typed. */
  data?: { escala?: number | null; valor?: string; intensidade?: string; kg?: string | number; nota?: string };
  fileCount?: number;
}

export interface RegistrationReadiness {
  ready: boolean;
  /** For `peso`: the weight read from the text. */
  weightKg?: number;
}

/** Whether a registration form may be sent. */
export function registrationReady(input: RegistrationReadyInput): RegistrationReadiness {
  return callEngine<RegistrationReadiness>('registrationReady', input);
}
