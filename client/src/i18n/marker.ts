/** Marks a text stored in a table or constant for translation where it is shown; returns it unchanged. */
export function markForTranslation<Text extends string>(text: Text): Text {
  return text;
}
