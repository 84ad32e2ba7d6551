// The static copy of a print page's sheets that a tutor link carries: what the clinic sees on the
// sheet, frozen. Form fields become their current values, screen-only parts and scripts go, and
// images travel inline (the tutor's page loads nothing from elsewhere).

export const maxImageBytes = 1_500_000;
/** A data URL is about 4/3 of its bytes, and a little more for its head. */
const maxDataUrlLength = maxImageBytes * 1.4;
const minimumLength = 20;

/** The sheets of the print page on screen. */
export const sheetSelector = '.pd-sheet';
const dropped = 'script, style, button, noscript, template, link, .no-print, [data-no-print]';

/** An image as an inline data URL, or null when it is too large or cannot be read. */
export type ImageInliner = (source: string) => Promise<string | null>;

function controlValue(control: Element): string {
  if (control instanceof HTMLInputElement) {
    if (control.type === 'checkbox' || control.type === 'radio') return control.checked ? '☑ ' : '☐ ';
    if (['hidden', 'file', 'button', 'submit', 'reset', 'image', 'password'].includes(control.type)) return '';
    return control.value;
  }
  if (control instanceof HTMLTextAreaElement) return control.value;
  if (control instanceof HTMLSelectElement) return control.selectedOptions[0]?.textContent ?? '';
  return '';
}

/** One sheet's markup: values in place of fields (read from the live sheet), screen parts removed. */
export async function copySheet(sheet: Element, inline: ImageInliner): Promise<string> {
  const copy = sheet.cloneNode(true) as Element;
  const fields = 'input, textarea, select';
  const live = Array.from(sheet.querySelectorAll(fields));
  Array.from(copy.querySelectorAll(fields)).forEach((field, index) => {
    const original = live[index];
    const value = original ? controlValue(original) : '';
    const text = copy.ownerDocument.createElement('span');
    text.className = field instanceof HTMLTextAreaElement ? 'pd-sheet-value pd-sheet-text' : 'pd-sheet-value';
    if (field instanceof HTMLTextAreaElement) text.style.whiteSpace = 'pre-wrap';
    text.textContent = value;
    field.replaceWith(text);
  });
  copy.querySelectorAll(dropped).forEach((element) => element.remove());
  for (const element of [copy, ...Array.from(copy.querySelectorAll('[contenteditable]'))]) element.removeAttribute('contenteditable');
  await Promise.all(
    Array.from(copy.querySelectorAll('img')).map(async (image) => {
      const source = image.getAttribute('src') ?? '';
      const data = source.startsWith('data:') ? (source.length <= maxDataUrlLength ? source : null) : source ? await inline(image.src || source) : null;
      if (data) {
        image.setAttribute('src', data);
        image.removeAttribute('srcset');
      } else {
        image.remove();
      }
    }),
  );
  return copy.outerHTML;
}

/** All the sheets' markup joined by line breaks; null when there is no sheet worth sending. */
export async function copySheets(root: ParentNode, inline: ImageInliner = fetchedImage): Promise<string | null> {
  const sheets = Array.from(root.querySelectorAll(sheetSelector));
  if (sheets.length === 0) return null;
  const html = (await Promise.all(sheets.map((sheet) => copySheet(sheet, inline)))).join('\n');
  return html.length < minimumLength ? null : html;
}

/** Reads an image of the page (signed storage addresses included) and inlines it when small enough. */
export async function fetchedImage(source: string): Promise<string | null> {
  try {
    const answer = await fetch(source);
    if (!answer.ok) return null;
    const blob = await answer.blob();
    if (blob.size > maxImageBytes || !/^image\/(png|jpeg|webp)$/.test(blob.type)) return null;
    return await new Promise<string | null>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(typeof reader.result === 'string' ? reader.result : null);
      reader.onerror = () => resolve(null);
      reader.readAsDataURL(blob);
    });
  } catch {
    return null;
  }
}
