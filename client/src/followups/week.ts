// The agenda's week in the clinic computer's local time: calendar days, not 24-hour steps, so a
// week with a clock change still runs from one local Monday midnight to the next.

const pad = (n: number) => String(n).padStart(2, '0');

/** The local day `days` calendar days after the date's day, at the given local time. */
export function localDayAt(date: Date, days: number, hours = 0, minutes = 0): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days, hours, minutes);
}

/** Midnight (or the first instant, when the clock skips midnight) of the Monday of the date's week. */
export function weekStart(date: Date): Date {
  const fromMonday = (date.getDay() + 6) % 7;
  return localDayAt(date, -fromMonday);
}

/** The week's start and the next week's start: the appointments read are those in between. */
export function weekRange(start: Date): { from: Date; to: Date } {
  return { from: start, to: localDayAt(start, 7) };
}

export function weekDays(start: Date): Date[] {
  return Array.from({ length: 7 }, (_, index) => localDayAt(start, index));
}

export function localIsoDay(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export function dayMonth(date: Date): string {
  return `${pad(date.getDate())}/${pad(date.getMonth() + 1)}`;
}

export function clockText(hours: number, minutes: number): string {
  return `${pad(hours)}:${pad(minutes)}`;
}

/** The grid's rows: every half hour from 07:00 to 20:30. */
export const slotTimes: readonly { hours: number; minutes: number }[] = Array.from({ length: 28 }, (_, index) => ({
  hours: 7 + Math.floor(index / 2),
  minutes: (index % 2) * 30,
}));

/** The grid cell of an instant ("yyyy-mm-dd HH:MM", local), or null when it starts off the grid. */
export function cellOf(startsAt: string): string | null {
  const start = new Date(startsAt);
  if (Number.isNaN(start.getTime())) return null;
  const hours = start.getHours();
  const minutes = start.getMinutes();
  const onGrid = (minutes === 0 || minutes === 30) && start.getSeconds() === 0 && hours >= 7 && hours <= 20;
  return onGrid ? cellKey(start, hours, minutes) : null;
}

export function cellKey(day: Date, hours: number, minutes: number): string {
  return `${localIsoDay(day)} ${clockText(hours, minutes)}`;
}
