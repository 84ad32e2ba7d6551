// The toolbar of the print pages and its shared pieces; none of it is printed.
import type { ReactNode } from 'react';
import { translate } from '../i18n';
import './print.css';

export function PrintToolbar({ children }: { children: ReactNode }) {
  return (
    <div className="pd-print-toolbar" role="toolbar" aria-label={translate('Opções de impressão')}>
      {children}
    </div>
  );
}

export interface PrintCheckProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label: string;
}

/** A check box of the toolbar (e.g. the clinic header of the printout). */
export function PrintCheck({ checked, onChange, label }: PrintCheckProps) {
  return (
    <label className="pd-print-check">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      {translate(label)}
    </label>
  );
}

/** The clinic-header check box, shared by every print page. */
export function PrintHeaderCheck({ checked, onChange }: Omit<PrintCheckProps, 'label'>) {
  return <PrintCheck checked={checked} onChange={onChange} label="Cabeçalho da clínica" />;
}
