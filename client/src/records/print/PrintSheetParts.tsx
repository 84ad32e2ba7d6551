// The pieces every printed sheet shares: the clinic head, the patient box and the signature footer.
import type { ReactNode } from 'react';
import { translate as t } from '../../i18n';
import type { PrintClinic, PrintSigner } from './printData';
import './printSheet.css';

/** "phone · e-mail", the parts present. */
export function clinicContacts(clinic: Pick<PrintClinic, 'phone' | 'email'> | null): string {
  return [clinic?.phone?.trim(), clinic?.email?.trim()].filter(Boolean).join(' · ');
}

export interface PrintHeadProps {
  clinic: PrintClinic | null;
  logoUrl: string | null;
  /** The clinic-header preference of the print pages. */
  shown: boolean;
  /** Shown at the head's right side (e.g. a document's date). */
  aside?: ReactNode;
}

export function PrintHead({ clinic, logoUrl, shown, aside }: PrintHeadProps) {
  if (!shown && !aside) return null;
  const contacts = clinicContacts(clinic);
  return (
    <header className="pd-sheet-head">
      {shown ? (
        <div className="pd-sheet-clinic">
          {logoUrl ? <img className="pd-sheet-logo" src={logoUrl} alt={t('Logo da clínica')} /> : null}
          <div>
            {clinic?.name ? <strong className="pd-sheet-clinic-name">{clinic.name}</strong> : null}
            {contacts ? <span className="pd-sheet-clinic-contacts">{contacts}</span> : null}
          </div>
        </div>
      ) : (
        <span />
      )}
      {aside ? <div className="pd-sheet-head-aside">{aside}</div> : null}
    </header>
  );
}

export interface PatientBoxEntry {
  /** A source text, translated here. */
  label: string;
  value: ReactNode;
}

/** The patient's data in a box near the top of the sheet; an empty value shows "—". */
export function PatientBox({ entries }: { entries: readonly PatientBoxEntry[] }) {
  return (
    <dl className="pd-sheet-patient">
      {entries.map((entry) => (
        <div key={entry.label}>
          <dt>{t(entry.label)}</dt>
          <dd>{entry.value === null || entry.value === undefined || entry.value === '' ? '—' : entry.value}</dd>
        </div>
      ))}
    </dl>
  );
}

/** The signature image (when there is one) over the line, the name and the registration. */
export function SignatureFooter({ signer }: { signer: PrintSigner }) {
  return (
    <footer className="pd-sheet-signature">
      {signer.signature ? <img className="pd-sheet-signature-image" src={signer.signature} alt={t('Assinatura')} /> : null}
      <div className="pd-sheet-signature-line" />
      {signer.fullName ? <strong>{signer.fullName}</strong> : null}
      <span>{signer.crmv?.trim() || t('Médico(a)-veterinário(a) ou zootecnista')}</span>
    </footer>
  );
}

/** One printed sheet: A4 wide on screen, the page itself on paper. */
export function PrintSheet({ label, children }: { label: string; children: ReactNode }) {
  return (
    <article className="pd-sheet" aria-label={t(label)}>
      {children}
    </article>
  );
}
