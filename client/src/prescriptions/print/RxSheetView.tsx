// One printed prescription sheet, its blocks in the printed order: head, title, patient, dose
// note, formulas and ready products, free texts, instructions (last sheet), signature, check box.
import { translate as t } from '../../i18n';
import { PatientBox, PrintHead, PrintSheet, SignatureFooter, type PatientBoxEntry } from '../../records/print/PrintSheetParts';
import type { PrintClinic, PrintSigner } from '../../records/print/printData';
import { formatDate } from '../../ui/format';
import type { Draft, Item } from '../prescriptionModel';
import { quantityText, type RxSheet, type SheetFormula } from './rxSheets';
import { QrImage } from './QrImage';
import { ownerQrClass } from './useOwnerLink';
import { VerificationBox } from './VerificationBox';

export interface RxSheetViewProps {
  sheet: RxSheet;
  draft: Draft;
  clinic: PrintClinic | null;
  logoUrl: string | null;
  header: boolean;
  subtitle: boolean;
  patient: PatientBoxEntry[];
  /** The dose note's text, or null without a dose weight. */
  doseNote: string | null;
  /** The treatment end of each formula (null: none or hidden). */
  endsOn: readonly (string | null)[];
  signer: PrintSigner;
  code: string | null;
  /** The owner's address for the owner-app QR (last sheet only). */
  ownerLink: string | null;
  petName: string;
  photo?: string | null;
}

function ItemList({ items, products }: { items: readonly Item[]; products?: boolean }) {
  return (
    <ul className="pd-rxp-items">
      {items.map((item) => (
        <li key={item.key}>
          <div className="pd-rxp-item">
            <span>{item.name.trim()}</span>
            <span className="pd-rxp-leader" aria-hidden="true" />
            <span>{quantityText(item)}</span>
          </div>
          {products && item.administration.trim() ? <div className="pd-rxp-way">{item.administration.trim()}</div> : null}
        </li>
      ))}
    </ul>
  );
}

function FormulaBlock({ group, several, endsOn }: { group: SheetFormula; several: boolean; endsOn: string | null }) {
  const { formula } = group;
  const title = formula.title.trim();
  const name = title ? `${title} · ` : several ? `${t('Fórmula {n}', { n: group.number })} · ` : '';
  const showEnd = formula.days !== null && formula.perDay !== null && !formula.hideEnd && endsOn;
  return (
    <section className="pd-rxp-block">
      <h2>
        <span className="pd-rxp-tag">{t('MANIPULADO')}</span> {name}
        {t(formula.route === 'topico' ? 'Uso tópico' : 'Uso oral')}
      </h2>
      <ItemList items={group.items} />
      {formula.vehicle.trim() ? (
        <p><strong>{t('Veículo:')}</strong> {formula.vehicle.trim()}{formula.qsp.trim() ? `, ${t('q.s.p. {q}', { q: formula.qsp.trim() })}` : ''}</p>
      ) : formula.qsp.trim() ? (
        <p><strong>{t('Quantidade:')}</strong> {t('q.s.p. {q}', { q: formula.qsp.trim() })}</p>
      ) : null}
      {formula.dosage.trim() ? <p className="pd-rxp-text"><strong>{t('Posologia:')}</strong> {formula.dosage.trim()}</p> : null}
      {showEnd ? (
        <p><strong>{t('Tratamento:')}</strong> {t('{d} dias, {p} ao dia, até {fim}', { d: formula.days!, p: formula.perDay!, fim: formatDate(endsOn) })}</p>
      ) : null}
    </section>
  );
}

export function RxSheetView(props: RxSheetViewProps) {
  const { sheet, draft } = props;
  const title = sheet.total > 1 ? t('Prescrição · Receita {n} de {total}', { n: sheet.position, total: sheet.total }) : t('Prescrição');
  const empty = sheet.formulas.length === 0 && sheet.products.length === 0;
  return (
    <PrintSheet label={title}>
      <div className="pd-rxp-sheet">
        <PrintHead clinic={props.clinic} logoUrl={props.logoUrl} shown={props.header} aside={formatDate(draft.issuedOn)} />
        <h1>{title}</h1>
        {props.subtitle ? <p className="pd-rxp-subtitle">{t('Nutracêuticos e suplementos')}</p> : null}
        {props.photo ? (
          <div className="pd-rxp-patient">
            <img className="pd-rxp-photo" src={props.photo} alt={t('Foto de {pet}', { pet: props.petName })} />
            <PatientBox entries={props.patient} />
          </div>
        ) : (
          <PatientBox entries={props.patient} />
        )}
        {props.doseNote && !sheet.topicalOnly ? <p className="pd-rxp-dose-note">{props.doseNote}</p> : null}
        {sheet.formulas.map((group) => (
          <FormulaBlock key={group.number} group={group} several={draft.formulas.length > 1} endsOn={props.endsOn[group.number - 1] ?? null} />
        ))}
        {sheet.products.length > 0 || empty ? (
          <section className="pd-rxp-block">
            <h2>{t('Uso oral')}</h2>
            {empty ? <p>{t('Nenhum item nesta prescrição.')}</p> : <ItemList items={sheet.products} products />}
          </section>
        ) : null}
        {sheet.texts.map((text) => (
          <p key={text.key} className="pd-rxp-text pd-rxp-free">{text.name}</p>
        ))}
        {sheet.last && draft.instructions.trim() ? (
          <section className="pd-rxp-block">
            <h2>{t('Orientações')}</h2>
            <p className="pd-rxp-text">{draft.instructions}</p>
          </section>
        ) : null}
        <SignatureFooter signer={props.signer} />
        {props.code ? <VerificationBox code={props.code} /> : null}
        {props.ownerLink ? (
          <section className={`pd-rxp-verify ${ownerQrClass}`} aria-label={t('QR do app do tutor')}>
            <QrImage text={props.ownerLink} label={t('QR do app do tutor')} />
            <div>
              <strong>{t('Acompanhe o tratamento de {pet} no app do tutor', { pet: props.petName })}</strong>
              <span>{t('Aponte a câmera do celular para o QR: a receita, as doses do dia, lembretes e recados para a clínica.')}</span>
            </div>
          </section>
        ) : null}
      </div>
    </PrintSheet>
  );
}
