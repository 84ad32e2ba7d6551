// The small inputs of the owner's registration forms: big tap targets, one question each.
export function Radios<V extends string | number | null>({ legend, name, options, value, onChange }: {
  legend: string; name: string; options: [V, string][]; value: V | undefined; onChange: (value: V) => void;
}) {
  return (
    <fieldset className="owner-radios">
      <legend>{legend}</legend>
      {options.map(([option, label]) => (
        <label key={String(option)} className="owner-radio">
          <input type="radio" name={name} checked={value === option} onChange={() => onChange(option)} />
          <span>{label}</span>
        </label>
      ))}
    </fieldset>
  );
}

export function Check({ label, checked, onChange }: { label: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return <label className="owner-check"><input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} /> {label}</label>;
}

/** Several marks of one question, kept as the list of the chosen codes in the options' order. */
export function Checks({ legend, options, value, onChange }: {
  legend: string; options: [string, string][]; value: string[]; onChange: (value: string[]) => void;
}) {
  const toggle = (code: string, on: boolean) =>
    onChange(options.map(([option]) => option).filter((option) => (option === code ? on : value.includes(option))));
  return (
    <fieldset className="owner-radios">
      <legend>{legend}</legend>
      {options.map(([option, label]) => <Check key={option} label={label} checked={value.includes(option)} onChange={(on) => toggle(option, on)} />)}
    </fieldset>
  );
}

export const timesOptions = (): [number, string][] => Array.from({ length: 10 }, (_, i) => [i + 1, String(i + 1)]);
