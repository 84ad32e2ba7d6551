// The box that lets a pharmacy or the owner check the sheet on the public page.
import { translate as t } from '../../i18n';
import { hostedBaseSetting } from '../../settings';
import { groupedCode } from './rxSheets';
import { QrImage } from './QrImage';

export function verificationAddress(code: string, base: string = hostedBaseSetting): string {
  return `${base.replace(/\/+$/, '')}/v/${groupedCode(code)}`;
}

export function VerificationBox({ code }: { code: string }) {
  const address = verificationAddress(code);
  return (
    <section className="pd-rxp-verify" aria-label={t('Receita conferível')}>
      <QrImage text={address} label={t('QR da conferência da receita')} />
      <div>
        <strong>{t('Receita conferível')}</strong>
        <span>{t('Leia o QR ou acesse {u}', { u: address.replace(/^[a-z]+:\/\//i, '') })}</span>
        <span>{t('Código {c}', { c: groupedCode(code) })}</span>
      </div>
    </section>
  );
}
