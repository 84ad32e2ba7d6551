// "Assinatura nas impressões": the user's own signature image, from a photo or drawn, placed over
// the signature line of every printout. One per user, across clinics.
import { useRef, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { ownSignature } from '../../records/print/printData';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm } from '../../ui/dialogs';
import { useAnswer } from '../../ui/hooks/useRows';
import { removeSignature, saveSignature } from '../clinicData';
import { signatureFromFile } from '../signatureImage';
import { SignaturePad } from './SignaturePad';

const signatureTypes = new Set(['image/png', 'image/jpeg', 'image/webp']);

export function SignatureSection({ userId }: { userId: string }) {
  const current = useAnswer(async () => ({ data: { png: await ownSignature(userId) }, error: null }), [userId]);
  const input = useRef<HTMLInputElement>(null);
  const [drawing, setDrawing] = useState(false);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);
  const png = current.data?.png ?? null;

  const run = async (action: () => Promise<void>, done?: string) => {
    setBusy(true);
    setMessage(null);
    try {
      await action();
      if (done) setMessage({ tone: 'ok', text: done });
      setDrawing(false);
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error) });
    } finally {
      setBusy(false);
      current.reload();
    }
  };
  const saved = () => t('Assinatura salva. Ela aparece nos cardápios, planos e receituários que você imprimir.');
  const store = (image: string) => void run(() => saveSignature(userId, image), saved());

  const fromFile = async (file: File | undefined) => {
    if (!file) return;
    if (!signatureTypes.has(file.type)) {
      setMessage({ tone: 'error', text: t('Envie uma imagem PNG ou JPG.') });
      return;
    }
    let image: string;
    try {
      image = await signatureFromFile(file);
    } catch {
      setMessage({ tone: 'error', text: t('Não deu para abrir essa imagem.') });
      return;
    }
    store(image);
  };

  const remove = async () => {
    if (!(await askConfirm(t('Tirar a assinatura das impressões?'), { ok: t('Remover') }))) return;
    await run(() => removeSignature(userId));
  };

  return (
    <Card title="Assinatura nas impressões">
      <p className="pd-muted">{t('Só você vê e troca')}</p>
      {png ? (
        <img className="pd-clinic-signature" src={png} alt={t('Sua assinatura')} />
      ) : current.data ? (
        <p>{t('Sem assinatura. Envie uma foto da sua assinatura (de preferência em papel branco) ou desenhe com o mouse ou o dedo.')}</p>
      ) : null}
      {drawing ? (
        <SignaturePad onSave={store} onCancel={() => setDrawing(false)} />
      ) : (
        <div className="pd-clinic-buttons">
          <input
            ref={input}
            type="file"
            accept="image/png,image/jpeg,image/webp"
            hidden
            aria-label={t('Arquivo da assinatura')}
            onChange={(event) => {
              void fromFile(event.target.files?.[0]);
              event.target.value = '';
            }}
          />
          <Button onClick={() => input.current?.click()} busy={busy}>{png ? t('Trocar por uma imagem') : t('Enviar imagem')}</Button>
          <Button onClick={() => { setMessage(null); setDrawing(true); }} disabled={busy}>{t('Desenhar')}</Button>
          {png ? <Button variant="danger" onClick={() => void remove()} disabled={busy}>{t('Remover')}</Button> : null}
        </div>
      )}
      {message ? <Alert tone={message.tone}>{message.text}</Alert> : null}
      <p className="pd-muted">
        {t('A imagem vai sobre a linha de assinatura das impressões. Para uma assinatura com validade jurídica (certificado ICP-Brasil), salve a impressão em PDF e assine no assinador gratuito do governo (gov.br).')}
      </p>
    </Card>
  );
}
