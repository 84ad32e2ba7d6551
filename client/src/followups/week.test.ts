import { afterAll, beforeAll, expect, test } from 'vitest';
import { cellOf, localIsoDay, weekDays, weekRange, weekStart } from './week';

const zone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'America/Sao_Paulo';
});
afterAll(() => {
  process.env.TZ = zone;
});

test('the week of a Sunday starts on the Monday six days before', () => {
  expect(localIsoDay(weekStart(new Date(2027, 0, 10, 15)))).toBe('2027-01-04');
  expect(localIsoDay(weekStart(new Date(2027, 0, 4, 0, 0)))).toBe('2027-01-04');
  expect(weekStart(new Date(2027, 0, 6)).getHours()).toBe(0);
});

test('a week with a clock change is still seven local days: 29/10/2018, whose Sunday has no midnight', () => {
  const start = weekStart(new Date(2018, 10, 4, 12));
  expect(localIsoDay(start)).toBe('2018-10-29');
  const { from, to } = weekRange(start);
  expect(localIsoDay(to)).toBe('2018-11-05');
  expect(to.getHours()).toBe(0);
  expect((to.getTime() - from.getTime()) / 3600000).toBe(167);
  expect(weekDays(start).map(localIsoDay)).toEqual(['2018-10-29', '2018-10-30', '2018-10-31', '2018-11-01', '2018-11-02', '2018-11-03', '2018-11-04']);
  // 08:00 on that Sunday (local, -02) sits in the Sunday column.
  expect(cellOf('2018-11-04T10:00:00.000Z')).toBe('2018-11-04 08:00');
});

test.each([
  ['2027-01-11T02:30:00.000Z', null], // 23:30 local on the 10th: off the grid
  ['2027-01-10T10:00:00.000Z', '2027-01-10 07:00'],
  ['2027-01-10T23:30:00.000Z', '2027-01-10 20:30'],
  ['2027-01-10T12:15:00.000Z', null], // other minutes do not show
  ['2027-01-10T09:30:00.000Z', null], // 06:30
])('appointment %s → cell %s', (startsAt, cell) => {
  expect(cellOf(startsAt)).toBe(cell);
});
