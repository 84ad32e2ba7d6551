import { describe, expect, it } from 'vitest';
import { fixedPortionMessage, followedPortion, portionTyped, recipeIsDayAtOpening } from './portion';

describe('the day portion', () => {
  it.each([
    [null, 300, false],
    [300.4, 300, true],
    [300.5, 300, false],
    [250, 300, false],
  ])('stored %s over a recipe of %d g: recipe is the day %s', (portion, recipe, expected) => {
    expect(recipeIsDayAtOpening(portion, recipe)).toBe(expected);
  });

  it('follows the recipe total from 0.01 g on', () => {
    expect(followedPortion(300, 300.004)).toBeNull();
    expect(followedPortion(300, 300.016)).toBe(300.02);
    expect(followedPortion(null, 120)).toBe(120);
  });

  it.each([
    ['', 'follow'],
    ['abc', 'invalid'],
    ['0', 'invalid'],
  ])('"%s" is %s', (text, kind) => {
    expect(portionTyped(text, 300).kind).toBe(kind);
  });

  it('fixes a typed portion, the recipe as the day only within 0.5 g', () => {
    expect(portionTyped('300,3', 300)).toEqual({ kind: 'fixed', grams: 300.3, recipeIsDay: true });
    expect(portionTyped('450', 300)).toEqual({ kind: 'fixed', grams: 450, recipeIsDay: false });
    expect(fixedPortionMessage(450, 612.4, 600)).toBe('Porção fixa de 450 g por dia (612 kcal). A meta continua 600 kcal.');
    expect(fixedPortionMessage(450, 612.4, null)).toBe('Porção fixa de 450 g por dia (612 kcal).');
  });
});
