// A comparable picture of a form's current values (what the user typed, ticked and chose).

const notValues = new Set(['button', 'submit', 'reset', 'image']);

function controlValue(element: Element): unknown {
  if (element.tagName === 'INPUT') {
    const input = element as HTMLInputElement;
    if (input.type === 'checkbox' || input.type === 'radio') return input.checked;
    if (input.type === 'file') return Array.from(input.files ?? [], (file) => file.name);
    return input.value;
  }
  if (element.tagName === 'SELECT') {
    const select = element as HTMLSelectElement;
    return select.multiple ? Array.from(select.options, (option) => option.selected) : select.value;
  }
  return (element as HTMLTextAreaElement).value;
}

export function formSnapshot(form: HTMLFormElement): string {
  const values: unknown[] = [];
  for (const element of Array.from(form.elements)) {
    const tag = element.tagName;
    if (tag !== 'INPUT' && tag !== 'SELECT' && tag !== 'TEXTAREA') continue;
    if (tag === 'INPUT' && notValues.has((element as HTMLInputElement).type)) continue;
    values.push([element.getAttribute('name') ?? '', controlValue(element)]);
  }
  return JSON.stringify(values);
}
